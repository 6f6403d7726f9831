#pragma once

#include "scan/scan_job.h"
#include "scan/scan_progress.h"
#include "scan/scan_result.h"

namespace kestrin {

// Decodes nothing: measures the regular key-frame interval over the first five minutes of the
// probe's samples, then marks every key frame after the scan start that falls off that cadence.
// Fails (ErrorKind::NotAVideo) when there are no samples to walk.
ScanResult seekKeyFrames(const ScanJob& job, ScanProgress& progress, const StopFlag& stop);

}  // namespace kestrin
