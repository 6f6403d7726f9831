/*
 * Turns a job's frame numbers into track times and back into verdicts on how far a scan got. Both
 * the reader's start and the early-end test go through frameStartTime, so they agree on where a
 * frame lies. Sums and products that a damaged file could inflate saturate instead of wrapping.
 */
#include "scan/scan_extent.h"

#include <algorithm>

#include "numeric/saturating.h"

namespace kestrin {

std::int64_t frameStartTime(const ScanJob& job, std::int64_t k) {
    const SampleTrack* track = job.samples.get();
    if (job.video.variableRate && track && !track->empty()) {
        const auto frames = static_cast<std::int64_t>(track->size());
        if (k < frames) return track->inPresentationOrder(static_cast<std::size_t>(k)).presentationTime;
        // One unit later keeps a frame beyond the track distinct from the last real one.
        return saturatingAdd(track->inPresentationOrder(track->size() - 1).presentationTime, 1);
    }
    return saturatingMul(job.video.codecFrameFactor, k);
}

Result<std::unique_ptr<FrameReader>> openAtScanStart(const ScanJob& job) {
    const MediaTime start{frameStartTime(job, job.distanceFromVideoToStart), job.video.timeScale};
    if (const auto grid = gridOf(job.video)) return FrameReader::open(job.videoFile, start, *grid);
    return FrameReader::open(job.videoFile, start);
}

// An endTime of 0 turns the check off. The end is exclusive: with 1000, a frame at 960 is inside
// and one at 1000 is past.
bool pastTheVideo(const ScanJob& job, std::int64_t time) { return job.video.endTime > 0 && time >= job.video.endTime; }

std::int64_t expectedFrames(const ScanJob& job, ScanReach reach) {
    // With 100 frames, start 90 and distance 20, FromStart expects 10 frames and AfterStart 9;
    // both end on frame 99.
    const std::int64_t first = reach == ScanReach::FromStart ? job.distanceFromVideoToStart
                                                             : saturatingAdd(job.distanceFromVideoToStart, 1);
    const std::int64_t toVideoEnd = std::max<std::int64_t>(0, job.video.totalVideoLengthInFrames - first);
    return std::max<std::int64_t>(0, std::min(job.distanceToBeScanned, toVideoEnd));
}

bool endedBeforeExpected(const ScanJob& job, ScanReach reach, std::optional<std::int64_t> lastTime) {
    const std::int64_t expected = expectedFrames(job, reach);
    if (expected == 0) return false;
    if (!lastTime) return true;
    const std::int64_t lastFrame =
        saturatingAdd(job.distanceFromVideoToStart, reach == ScanReach::FromStart ? expected - 1 : expected);
    // The last frame due, less half the frame before it; twice both sides, so halves stay exact.
    const std::int64_t at = frameStartTime(job, lastFrame);
    // Frame 0 has no predecessor, so the nominal frame length serves as its step.
    const std::int64_t before = lastFrame > 0 ? frameStartTime(job, lastFrame - 1) : at - job.video.codecFrameFactor;
    // With frames 40 units long and frame 99 due at 3960, this is 7880: a last frame at 3940 is on
    // time, at 3939 early.
    const std::int64_t due = saturatingAdd(saturatingMul(at, 2), -std::max<std::int64_t>(0, at - before));
    return saturatingMul(*lastTime, 2) < due;
}

}  // namespace kestrin
