/*
 * Sorts a track's samples by presentation time through index tables, leaving the samples
 * themselves in decode order, and steps a cursor along that order. The cursor keeps a pointer to
 * its track, so the track must outlive it.
 */
#include "scan/sample_track.h"

#include <algorithm>
#include <numeric>

namespace kestrin {

SampleTrack::SampleTrack(std::int32_t timeScale, std::vector<SampleTiming> decodeOrder)
    : timeScale_(timeScale), samples_(std::move(decodeOrder)) {
    byPresentation_.resize(samples_.size());
    std::iota(byPresentation_.begin(), byPresentation_.end(), 0u);
    // Equal presentation times keep their decode order.
    std::stable_sort(byPresentation_.begin(), byPresentation_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return samples_[a].presentationTime < samples_[b].presentationTime;
    });
    rank_.resize(samples_.size());
    // Inverts the sorted table: decode-order times 0, 30, 10, 20 give byPresentation_ 0, 2, 3, 1
    // and rank_ 0, 3, 1, 2.
    for (std::uint32_t p = 0; p < byPresentation_.size(); ++p) rank_[byPresentation_[p]] = p;
}

SampleCursor SampleCursor::atPresentationPosition(const SampleTrack& track, std::int64_t position) {
    const auto last = static_cast<std::int64_t>(track.size()) - 1;
    return SampleCursor(track, static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, last)));
}

MediaTime SampleCursor::presentationTimeStamp() const { return {current().presentationTime, track_->timeScale()}; }
MediaTime SampleCursor::currentSampleDuration() const { return {current().duration, track_->timeScale()}; }
bool SampleCursor::isFullSync() const { return current().fullSync; }

std::int64_t SampleCursor::stepInPresentationOrderByCount(std::int64_t count) {
    const auto last = static_cast<std::int64_t>(track_->size()) - 1;
    const auto from = static_cast<std::int64_t>(position_);
    // The test comes before the addition because a huge `count` would overflow it; a negative one
    // cannot, as `from` is at least 0. In a track of 10, 5 steps from position 7 stop at 9 and
    // return 2.
    const std::int64_t to = std::clamp(count > 0 && from > INT64_MAX - count ? last : from + count, std::int64_t{0}, last);
    position_ = static_cast<std::size_t>(to);
    return to - from;
}

}  // namespace kestrin
