#pragma once

#include <cstdint>
#include <vector>

#include "scan/media_time.h"

namespace kestrin {

struct SampleTiming {
    std::int64_t presentationTime;  // track units, the first presented frame at 0
    std::int64_t duration;          // as the container states it; 0 when it does not
    bool fullSync;                  // a key frame
};

// Timing and key-frame flags of every frame a viewer sees of a video track, read without decoding.
class SampleTrack {
public:
    SampleTrack(std::int32_t timeScale, std::vector<SampleTiming> decodeOrder);

    std::int32_t timeScale() const { return timeScale_; }
    std::size_t size() const { return samples_.size(); }
    bool empty() const { return samples_.empty(); }

    const SampleTiming& inPresentationOrder(std::size_t position) const { return samples_[byPresentation_[position]]; }
    std::size_t presentationPositionOfDecodeIndex(std::size_t decodeIndex) const { return rank_[decodeIndex]; }

private:
    std::int32_t timeScale_;
    std::vector<SampleTiming> samples_;         // decode order
    std::vector<std::uint32_t> byPresentation_; // presentation position -> decode index
    std::vector<std::uint32_t> rank_;           // decode index -> presentation position
};

// A position on a track's samples that moves in presentation order. Nothing it does decodes.
class SampleCursor {
public:
    // On frame `position` in presentation order, held within the track; the track is not empty.
    static SampleCursor atPresentationPosition(const SampleTrack& track, std::int64_t position);

    MediaTime presentationTimeStamp() const;
    MediaTime currentSampleDuration() const;
    bool isFullSync() const;

    // Moves by `count` samples (backwards when negative) and returns how far it actually moved;
    // 0 at either end.
    std::int64_t stepInPresentationOrderByCount(std::int64_t count);

private:
    SampleCursor(const SampleTrack& track, std::size_t position) : track_(&track), position_(position) {}
    const SampleTiming& current() const { return track_->inPresentationOrder(position_); }

    const SampleTrack* track_;
    std::size_t position_;
};

}  // namespace kestrin
