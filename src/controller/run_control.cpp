// Run: the request judged, one scan handed to the background thread working on a copy of the
// job, and the completion, back on the main thread, that turns the scan's result into the
// console's lines and the marker file.
#include "controller/burnt_in_report.h"
#include "controller/messages.h"
#include "controller/repeat_labels.h"
#include "controller/root_controller.h"
#include "controller/run_request.h"
#include "controller/scan_report.h"
#include "scan/run_scan.h"
#include "export/cut_list_timing.h"

namespace kestrin {

// A refused request leaves the window idle: spinner stopped, job controls on, Abort off, and
// no earlier run's progress or cut count on show as if it were this one's.
void RootController::refuse() {
    showStatus();
    knobOn_ = true;
    settle();
    view_.showProgress(0.0);
    view_.showCutCount(0);
}

void RootController::runPressed() {
    // Run is disabled while a scan runs, while a video is measured and while a scan's cuts are
    // under review; a stray press changes nothing.
    if (!may(Intent::Run)) return;
    lastScan_.reset();
    writtenFile_.reset();
    exportFiles_.clear();
    status_.reset();
    RunRequest request;
    request.timecodesValid = isTCvalid_;
    request.rateRow = rate_.row();
    for (TimecodeField f : kTimecodeFields) request.timecodes[static_cast<std::size_t>(f)] = field(f).timecode;
    request.video = video_ ? &*video_ : nullptr;
    request.folder = folder_;
    request.name = nameText_;
    request.sensitivityText = sensitivityText_;
    request.ignoreText = ignoreText_;
    request.minShotFrames = minShotFrames_;
    request.markTransitions = markTransitions_;
    request.markerNames = markerNames_;
    request.exports = exports_;
    request.mode = mode_;
    RunDecision decision = judgeRunRequest(request);
    job_ = std::move(decision.job);
    append(decision.console);
    if (decision.illegalTimecodes) {
        view_.showProgress(0.0);
        view_.showCutCount(0);
        return showStatus();
    }
    if (!decision.accepted) return refuse();
    // Checked where the picture shows its own labels: a Video start typed against them is
    // likely a mistake.
    if (video_->burntIn) append(timecodeDisagreement(*video_, labelText(job_.videoStart, rate_.rate().dropFrameFlag == 1)));

    showStatus();
    abortFlag_.store(false);
    phase_ = Phase::Running;
    // No earlier run's or review's count on show while this one finds its own.
    view_.showCutCount(0);
    disableWhileRunning();
    append(msg::kScanning);
    showStatus();
    startRun();
}

void RootController::startRun() {
    std::optional<BurntInWindow> window = video_ ? video_->burntIn : std::nullopt;
    startTask([job = job_.scan, mode = job_.mode, window = std::move(window)](ScanProgress& progress,
                                                                         const StopFlag& stop) -> Completion {
        // The window's last digit followed on every frame finds where its labels do not count on.
        const ScanJob scanned = window ? withLabelFollowed(job, mode, *window) : job;
        auto result = std::make_shared<ScanResult>(runScan(mode, scanned, progress, stop));
        // Where the picture repeats a frame, its burnt-in label says whether it was shown twice.
        if (window && result->end == ScanEnd::Finished) readLabelsAtRepeats(scanned, *window, *result);
        return [result](RootController& c) { c.completeRun(std::move(*result)); };
    });
}

void RootController::completeRun(ScanResult result) {
    knobOn_ = true;
    if (reviewBeforeWriting_ && result.end == ScanEnd::Finished) {
        showReviewedKnob();
        openReview(std::move(result));
        enter(Phase::Reviewing);
        showStatus();
        showReview();
        return;
    }
    const ScanReport report = reportScan(job_, result, status_, {}, sheetWriter_);
    job_.destination.reset();  // a drive can be ejected once its file is written
    writtenFile_ = report.file;
    exportFiles_ = report.exports;
    lastScan_ = std::move(result);
    if (report.progressComplete) view_.showProgress(100.0);
    settle();
    showStatus();
    view_.runFinished(report.outcome);
}

}  // namespace kestrin
