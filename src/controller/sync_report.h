#pragma once

#include "controller/job.h"
#include "report/status_text.h"
#include "scan/scan_result.h"

namespace kestrin {

// The picture's repeated and dropped frames on the console, each at its session timecode; a
// regular pattern of repeats once, with its cadence. Nothing for a picture without either.
void appendPictureRepeats(const Job& job, const ScanResult& result, StatusText& status);

}  // namespace kestrin
