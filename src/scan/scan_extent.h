#pragma once

#include <cstdint>
#include <optional>

#include "scan/scan_job.h"

namespace kestrin {

// What a whole scan of the job examines, in frames: to the scan end, or to the video's end (the
// frames before its last one, as the probe measured it) when the scan end lies beyond.
std::int64_t expectedFrames(const ScanJob& job);

// Whether a scan whose source gave out, its last frame at `lastTime` (track units, the video's
// first frame at 0; nothing when it gave none), stopped short of the last frame it expected.
// Half a frame of slack lets the jittered frame times of variable-rate video count as on time.
bool endedBeforeExpected(const ScanJob& job, std::optional<std::int64_t> lastTime);

}  // namespace kestrin
