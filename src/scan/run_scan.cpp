#include "scan/run_scan.h"

#include "scan/compare_frames.h"
#include "scan/detect_shots.h"
#include "scan/scan_driver.h"
#include "scan/seek_key_frames.h"
#include "scan/two_pop.h"

namespace kestrin {

namespace {

// The sound is heard on the picture's own reading of the file when that starts at the file's
// start, else read on its own once the picture is: a file without sound, or whose sound cannot be
// read, simply has no 2-pop. Either way the search listens as the sound is decoded.
void listenForTwoPop(const ScanJob& job, const SoundListening& heard, TwoPopSearch& search, ScanResult& result) {
    if (result.end != ScanEnd::Finished) return;
    const bool fine = heard.heard ? static_cast<bool>(*heard.heard)
                                  : static_cast<bool>(hearSoundStart(job.videoFile, kTwoPopSearchSeconds, search));
    if (fine) result.twoPop = search.found();
}

}  // namespace

ScanResult runScan(ScanMode mode, const ScanJob& job, ScanProgress& progress, const StopFlag& stop) {
    ScanResult result;
    TwoPopSearch search(job.video.rate, kTwoPopSampleRate);
    SoundListening sound{kTwoPopSearchSeconds, kTwoPopSampleRate, {}, &search};
    switch (mode) {
        case ScanMode::SeekKeyFrames: return seekKeyFrames(job, progress, stop);
        case ScanMode::DetectShots: result = detectShots(job, progress, stop, &sound); break;
        case ScanMode::CompareFrames: result = compareFrames(job, progress, stop, &sound); break;
    }
    listenForTwoPop(job, sound, search, result);
    return result;
}

}  // namespace kestrin
