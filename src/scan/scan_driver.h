#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "report/error.h"
#include "scan/decoded_audio.h"
#include "scan/scan_job.h"
#include "scan/scan_progress.h"
#include "scan/scan_result.h"
#include "scan/video_frame.h"

namespace kestrin {

// What a decoding scan does with its frames: the compare rule, the shot scorer, a version's
// fingerprints. It sees every frame the driver decodes, in order, on the scan's thread.
class FrameConsumer {
public:
    virtual ~FrameConsumer() = default;
    // Before the first frame: about how many frames will come, to keep room for.
    virtual void reserve(std::size_t) {}
    // Frame `index` of the scan (0 is its start frame), presented `time` track units after the
    // video's first frame. The frame is valid only during the call. An error ends the scan.
    virtual Status take(const VideoFrame& frame, std::int64_t index, std::int64_t time) = 0;
};

// The decode loop of every scan that decodes: opens the video at the scan start, gives each
// frame to the consumers in turn, and ends after distanceToBeScanned frames, at the video's end
// as the probe measured it, when the source gives out or when a consumer fails. The stop flag is
// read after every frame, before its progress: a stop asked while a frame is read ends the scan
// on that frame. Progress is a part of distanceToBeScanned, and 100 when the video ends where the
// probe said it would. The result holds how it ended, the frames examined and expected, and
// whether the source gave out early; cuts and signal are the consumers' to fill.
ScanResult driveScan(const ScanJob& job, std::span<FrameConsumer* const> consumers, ScanProgress& progress,
                     const StopFlag& stop, SoundListening* sound = nullptr);

}  // namespace kestrin
