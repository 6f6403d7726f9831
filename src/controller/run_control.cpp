// Run: the request judged, one scan handed to a thread of its own working on a copy of the job,
// and the completion, back on the main thread, that turns the scan's result into the console's
// lines and the marker file.
#include <pthread.h>

#include "controller/messages.h"
#include "controller/root_controller.h"
#include "controller/run_request.h"
#include "controller/scan_report.h"
#include "scan/run_scan.h"

namespace kestrin {

// Carries each report of a running scan to the main thread as a task of its own.
class RootController::RunProgress : public ScanProgress {
public:
    RunProgress(MainQueue& queue, std::weak_ptr<RootController*> owner) : queue_(queue), owner_(std::move(owner)) {}

    void progress(double percent) override {
        post([percent](RootController& c) { c.view_.showProgress(percent); });
    }
    void cutCount(std::int32_t cuts) override {
        post([cuts](RootController& c) { c.view_.showCutCount(cuts); });
    }

    template <typename F>
    void post(F task) {
        queue_.post([owner = owner_, task = std::move(task)]() mutable {
            if (auto self = owner.lock()) task(**self);
        });
    }

private:
    MainQueue& queue_;
    std::weak_ptr<RootController*> owner_;
};

// A refused request leaves the window idle: spinner stopped, job controls on, Abort off, and
// no earlier run's progress or cut count on show as if it were this one's.
void RootController::refuse() {
    showStatus();
    enableAfterRunning();
    view_.showProgress(0.0);
    view_.showCutCount(0);
}

void RootController::runPressed() {
    // Run is disabled while a scan runs, while a video is measured and while a scan's cuts are
    // under review; a stray press changes nothing.
    if (running_ || probing_ || review_) return;
    lastScan_.reset();
    writtenFile_.reset();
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

    showStatus();
    abortFlag_.store(false);
    disableWhileRunning();
    append(msg::kScanning);
    showStatus();
    startRun();
}

void RootController::startRun() {
    // The previous run's thread has posted its completion and ended; collect it.
    if (worker_.joinable()) worker_.join();
    running_ = true;
    worker_ = std::thread([this, job = job_.scan, mode = job_.mode, owner = std::weak_ptr<RootController*>(self_)] {
        pthread_setname_np(pthread_self(), "com.bgthread");
        RunProgress progress(mainQueue_, owner);
        auto result = std::make_shared<ScanResult>(runScan(mode, job, progress, abortFlag_));
        progress.post([result](RootController& c) { c.completeRun(std::move(*result)); });
    });
}

void RootController::completeRun(ScanResult result) {
    running_ = false;
    if (reviewBeforeWriting_ && result.end == ScanEnd::Finished) {
        openReview(std::move(result));
        enableAfterRunning();
        showStatus();
        showReview();
        return;
    }
    const ScanReport report = reportScan(job_, result, status_);
    job_.destination.reset();  // a drive can be ejected once its file is written
    writtenFile_ = report.file;
    lastScan_ = std::move(result);
    if (report.progressComplete) view_.showProgress(100.0);
    enableAfterRunning();
    showStatus();
    view_.runFinished(report.outcome);
}

}  // namespace kestrin
