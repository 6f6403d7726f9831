#pragma once

#include <atomic>

#include "report/status_text.h"
#include "scan/scan_job.h"

namespace kestrin {

inline constexpr const char* kAssetReaderError = "Asset Reader error:\n";
inline constexpr const char* kPixelBufferFailure = "Pixel buffer could not instantiate.\n";
inline constexpr const char* kCompareFramesSuccess = "SUCCESS! .mid file written\n";

// Decodes the video from the scan start and marks a cut wherever the average red, green or blue
// of a sparse pixel grid moves by more than the sensitivity from one frame to the next.
ScanOutcome compareFrames(const ScanJob& job, StatusText& status, const std::atomic<bool>& abortFlag,
                          ScanObserver& observer);

}  // namespace kestrin
