#pragma once

#include "burnt_in/burnt_in_reading.h"
#include "scan/scan_job.h"
#include "scan/scan_result.h"

namespace kestrin {

// Reads the burnt-in window on each single repeated frame the scan found and on the frame before
// it (decoding those two alone), and keeps the repeats whose label is the same on both: a
// picture made by showing a frame twice, its label with it. The first `most` repeats are read.
void readLabelsAtRepeats(const ScanJob& job, const BurntInWindow& window, ScanResult& result, std::size_t most = 24);

}  // namespace kestrin
