#include "scan/compare_frames.h"

#include <algorithm>

#include "scan/compare_rule.h"
#include "scan/frame_reader.h"
#include "numeric/saturating.h"
#include "scan/scan_extent.h"

namespace kestrin {
namespace {

// Enough room for the whole stretch up front, within reason: a damaged file may claim a day.
constexpr std::int64_t kReserveFrames = 1 << 20;


}  // namespace

ScanResult compareFrames(const ScanJob& job, ScanProgress& progress, const StopFlag& stop) {
    ScanResult result;
    result.expected = expectedFrames(job, ScanReach::FromStart);
    auto reader = openAtScanStart(job);
    if (!reader) {
        result.end = ScanEnd::Failed;
        result.failure = reader.error();
        return result;
    }
    const auto reserve = static_cast<std::size_t>(std::clamp<std::int64_t>(job.distanceToBeScanned, 0, kReserveFrames));
    result.signal.times.reserve(reserve);
    result.signal.averages.reserve(reserve);

    std::int64_t frameIndex = 0;
    std::int32_t cuts = 0;
    GridAverages previous;
    std::optional<std::int64_t> lastTime;
    while (frameIndex < job.distanceToBeScanned) {
        const VideoFrame* frame = (*reader)->next();
        if (!frame || pastTheVideo(job, (*reader)->lastFrameTime().value)) {
            // The end of the video, or the file gave out before it.
            result.endedEarly = endedBeforeExpected(job, ScanReach::FromStart, lastTime);
            if (!result.endedEarly) progress.progress(100.0);
            break;
        }
        const auto averages = gridAverages(*frame);
        if (!averages) {
            result.end = ScanEnd::Failed;
            result.failure = Error{ErrorKind::PictureTooSmall, "a picture narrower or lower than 10 pixels"};
            return result;
        }
        const GridAverages& current = *averages;
        const std::int64_t time = (*reader)->lastFrameTime().value;
        lastTime = time;
        result.signal.times.push_back(time);
        result.signal.averages.push_back({static_cast<std::uint8_t>(current.r), static_cast<std::uint8_t>(current.g),
                                          static_cast<std::uint8_t>(current.b)});
        ++result.examined;
        if (frameComparisonCut(previous, current, job.sensitivity)) {
            progress.cutCount(++cuts);
            result.cuts.push_back({frameIndex, time});
        }
        if (stop.load()) {
            result.end = ScanEnd::Aborted;
            return result;
        }
        progress.progress(static_cast<double>(frameIndex + 1) / static_cast<double>(job.distanceToBeScanned) * 100.0);
        previous = current;
        ++frameIndex;
    }
    return result;
}

}  // namespace kestrin
