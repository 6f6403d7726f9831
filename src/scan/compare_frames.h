#pragma once

#include "scan/scan_job.h"
#include "scan/scan_progress.h"
#include "scan/scan_result.h"

namespace kestrin {

struct SoundListening;

// Decodes the video from the scan start and marks a cut wherever the average red, green or blue
// of a sparse pixel grid moves by more than the sensitivity from one frame to the next. Examines
// at most distanceToBeScanned frames; fails when the video cannot be read (the reader's error)
// or a picture is too small for the grid (ErrorKind::PictureTooSmall). With `sound`, it hears the
// start of the sound on the same reading (scan_driver.h).
ScanResult compareFrames(const ScanJob& job, ScanProgress& progress, const StopFlag& stop);
ScanResult compareFrames(const ScanJob& job, ScanProgress& progress, const StopFlag& stop, SoundListening* sound);

}  // namespace kestrin
