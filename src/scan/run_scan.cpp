#include "scan/run_scan.h"

#include "scan/compare_frames.h"
#include "scan/detect_shots.h"
#include "scan/seek_key_frames.h"
#include "scan/two_pop.h"

namespace kestrin {

namespace {

// The sound is listened to once the picture is read: a file without sound, or whose sound
// cannot be read, simply has no 2-pop.
void listenForTwoPop(const ScanJob& job, ScanResult& result) {
    if (result.end != ScanEnd::Finished) return;
    if (auto sound = readSoundStart(job.videoFile, kTwoPopSearchSeconds)) result.twoPop = findTwoPop(*sound, job.video.rate);
}

}  // namespace

ScanResult runScan(ScanMode mode, const ScanJob& job, ScanProgress& progress, const StopFlag& stop) {
    ScanResult result;
    switch (mode) {
        case ScanMode::SeekKeyFrames: return seekKeyFrames(job, progress, stop);
        case ScanMode::DetectShots: result = detectShots(job, progress, stop); break;
        case ScanMode::CompareFrames: result = compareFrames(job, progress, stop); break;
    }
    listenForTwoPop(job, result);
    return result;
}

}  // namespace kestrin
