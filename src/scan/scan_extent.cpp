#include "scan/scan_extent.h"

#include <algorithm>

#include "scan/saturating.h"

namespace kestrin {

std::int64_t expectedFrames(const ScanJob& job) {
    const std::int64_t toVideoEnd = std::max<std::int64_t>(0, job.video.totalVideoLengthInFrames - job.distanceFromVideoToStart);
    return std::max<std::int64_t>(0, std::min(job.distanceToBeScanned, toVideoEnd));
}

bool endedBeforeExpected(const ScanJob& job, std::optional<std::int64_t> lastTime) {
    const std::int64_t expected = expectedFrames(job);
    if (expected == 0) return false;
    if (!lastTime) return true;
    const std::int64_t lastFrame = saturatingAdd(job.distanceFromVideoToStart, expected - 1);
    // Twice both sides, so half a frame stays exact in integers.
    const std::int64_t factor = job.video.codecFrameFactor;
    const std::int64_t due = saturatingAdd(saturatingMul(saturatingMul(lastFrame, 2), factor), -factor);
    return saturatingMul(*lastTime, 2) < due;
}

}  // namespace kestrin
