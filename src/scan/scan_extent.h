#pragma once

#include <cstdint>
#include <optional>

#include "report/error.h"
#include "scan/frame_reader.h"
#include "scan/scan_job.h"

namespace kestrin {

// Where frame k starts, in track units: on the grid of a regular video, at the probe's own time
// for each frame of a variable-rate one, and past the last frame for any k beyond it.
std::int64_t frameStartTime(const ScanJob& job, std::int64_t k);

// A reader whose first frame is the scan's start frame, its times on the probe's grid (in the
// reader's own units for a job made by hand without a rate).
Result<std::unique_ptr<FrameReader>> openAtScanStart(const ScanJob& job);

// Whether a frame shown at `time` (track units) lies past the end of the video as the probe
// measured it: a damaged file can decode to frames that none of its packets counted.
bool pastTheVideo(const ScanJob& job, std::int64_t time);

// Which frames a scan examines from its start frame: the frame comparison that frame and those
// after it, the key-frame scan only those after it.
enum class ScanReach { FromStart, AfterStart };

// What a whole scan of the job examines, in frames: to the scan end, or to the video's last frame
// (as the probe counted them) when the scan end lies beyond.
std::int64_t expectedFrames(const ScanJob& job, ScanReach reach);

// Whether a scan whose source gave out, its last frame at `lastTime` (track units, the video's
// first frame at 0; nothing when it gave none), stopped short of the last frame it expected.
// Half a frame of slack lets jittered frame times count as on time.
bool endedBeforeExpected(const ScanJob& job, ScanReach reach, std::optional<std::int64_t> lastTime);

}  // namespace kestrin
