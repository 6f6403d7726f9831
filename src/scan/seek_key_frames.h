#pragma once

#include <atomic>

#include "report/status_text.h"
#include "scan/scan_job.h"

namespace kestrin {

inline constexpr const char* kNoSampleCursors =
    "Video cannot provide sample cursors, which are essential for Kestrin. Check your video's format.\n";
inline constexpr const char* kSeekKeyFramesSuccess = "Success! .mid file written\n";

// Decodes nothing: measures the regular key-frame interval over the first five minutes, then
// marks every key frame after the scan start that falls off that cadence.
ScanOutcome seekKeyFrames(const ScanJob& job, StatusText& status, const std::atomic<bool>& abortFlag,
                          ScanObserver& observer);

}  // namespace kestrin
