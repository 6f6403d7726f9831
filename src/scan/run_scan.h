#pragma once

#include "scan/scan_job.h"
#include "scan/scan_mode.h"
#include "scan/scan_progress.h"
#include "scan/scan_result.h"

namespace kestrin {

// The scan of `mode` on the job.
ScanResult runScan(ScanMode mode, const ScanJob& job, ScanProgress& progress, const StopFlag& stop);

}  // namespace kestrin
