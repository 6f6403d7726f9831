#pragma once

#include "controller/job.h"
#include "report/status_text.h"
#include "scan/scan_result.h"

namespace kestrin {

// The picture's repeated and dropped frames on the console, each at its session timecode; a
// regular pattern of repeats once, with its cadence. Nothing for a picture without either.
void appendPictureRepeats(const Job& job, const ScanResult& result, StatusText& status);

// Where the sound's 2-pop is on the session timecode, and whether it lies two seconds before the
// whole minute nearest to that (the first frame of action by convention): in sync, or how many
// frames early or late. Nothing when the sound has none.
void appendTwoPop(const Job& job, const ScanResult& result, StatusText& status);

}  // namespace kestrin
