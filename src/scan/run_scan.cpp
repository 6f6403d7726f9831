/*
 * Hands a scan to the function for its mode and returns that function's result unchanged.
 */
#include "scan/run_scan.h"

#include "scan/compare_frames.h"
#include "scan/detect_shots.h"
#include "scan/seek_key_frames.h"

namespace kestrin {

ScanResult runScan(ScanMode mode, const ScanJob& job, ScanProgress& progress, const StopFlag& stop) {
    switch (mode) {
        case ScanMode::SeekKeyFrames: return seekKeyFrames(job, progress, stop);
        case ScanMode::DetectShots: return detectShots(job, progress, stop);
        // Leaves the switch, so a value outside the enumerators also ends in compareFrames.
        case ScanMode::CompareFrames: break;
    }
    return compareFrames(job, progress, stop);
}

}  // namespace kestrin
