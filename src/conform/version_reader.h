#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "conform/fingerprint.h"
#include "report/error.h"
#include "scan/scan_job.h"
#include "scan/scan_progress.h"
#include "scan/shot_detector.h"

namespace kestrin {

// What one decode of a version keeps: every frame's fingerprint and, when asked for, what the
// shot detector saw of it. Frames count from the video's first.
struct VersionFrames {
    std::vector<Fingerprint> prints;
    std::vector<ShotSignal> shots;  // empty unless asked for
    bool stopped = false;           // the stop flag was seen: what was read so far
};

// Decodes `file`, whose probe measured `video`, once from its first frame to its end as the
// probe measured it, frames numbered on the probe's grid. `frameRead` is told the number of
// frames read so far after every frame; it is called on this thread. Fails when the video cannot
// be read, or when its picture is smaller than the fingerprint's grid.
Result<VersionFrames> readVersion(const std::filesystem::path& file, const VideoTiming& video, bool withShots,
                                  const StopFlag& stop, const std::function<void(std::int64_t)>& frameRead);

// The same for a file not yet probed: probes it first, and fails as the probe does.
Result<VersionFrames> readVersion(const std::filesystem::path& file, bool withShots, const StopFlag& stop,
                                  const std::function<void(std::int64_t)>& frameRead);

}  // namespace kestrin
