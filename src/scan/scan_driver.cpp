/*
 * Feeds frames from one reader to every consumer in the caller's order and gathers the outcome in
 * the result. Consumers are told to reserve only after the reader has opened, so a failed open
 * reaches none of them. Sound, if asked for and accepted, is registered before the first frame and
 * collected after the last.
 */
#include "scan/scan_driver.h"

#include <algorithm>
#include <optional>

#include "scan/frame_reader.h"
#include "scan/scan_extent.h"

namespace kestrin {
namespace {

// Enough room for the whole stretch up front, within reason: a damaged file may claim a day.
constexpr std::int64_t kReserveFrames = 1 << 20;

}  // namespace

ScanResult driveScan(const ScanJob& job, std::span<FrameConsumer* const> consumers, ScanProgress& progress,
                     const StopFlag& stop, SoundListening* sound) {
    ScanResult result;
    result.expected = expectedFrames(job, ScanReach::FromStart);
    auto reader = openAtScanStart(job);
    if (!reader) {
        result.fail(reader.error());
        return result;
    }
    // Only a hint: 2,000,000 expected frames reserve room for 1,048,576, while the loop still runs
    // to distanceToBeScanned.
    const auto room = static_cast<std::size_t>(std::clamp<std::int64_t>(result.expected, 0, kReserveFrames));
    for (FrameConsumer* consumer : consumers) consumer->reserve(room);
    const bool listening = sound && (*reader)->listenToSound(*sound);

    std::optional<std::int64_t> lastTime;
    while (result.examined < job.distanceToBeScanned) {
        const VideoFrame* frame = (*reader)->next();
        const std::int64_t time = (*reader)->lastFrameTime().value;
        if (!frame || pastTheVideo(job, time)) {
            // The end of the video, or the file gave out before it.
            result.endedEarly = endedBeforeExpected(job, ScanReach::FromStart, lastTime);
            if (!result.endedEarly) progress.progress(100.0);
            break;
        }
        for (FrameConsumer* consumer : consumers) {
            if (auto taken = consumer->take(*frame, result.examined, time); !taken) {
                result.fail(taken.error());
                return result;
            }
        }
        // Moved on only once every consumer took the frame, so a frame past the video's end never
        // counts in the early-end test.
        lastTime = time;
        ++result.examined;
        if (stop.load()) {
            result.end = ScanEnd::Aborted;
            return result;
        }
        progress.progress(static_cast<double>(result.examined) / static_cast<double>(job.distanceToBeScanned) * 100.0);
    }
    // Reached when the count is met or the video ends; an abort or a consumer's error returns
    // before it.
    if (listening) (*reader)->heardSound(*sound);
    return result;
}

}  // namespace kestrin
