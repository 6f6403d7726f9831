#include "controller/root_controller.h"

#include "timecode/tc_distance.h"

namespace kestrin {

RootController::RootController(View& view, MainQueue& mainQueue)
    : view_(view), mainQueue_(mainQueue), self_(std::make_shared<RootController*>(this)) {}

RootController::~RootController() {
    // A window closed mid-run: stop the scan and wait for it; its posted updates are dropped.
    self_.reset();
    abortFlag_.store(true);
    if (worker_.joinable()) worker_.join();
}

void RootController::viewDidLoad() {
    view_.setAbortEnabled(false);
    abortFlag_.store(false);
    isTCvalid_ = true;
    status_.reset();
    codecFrameFactor_ = 1;
    modeNumber_ = 0;
    sensitivity_ = 10;
    view_.showSensitivity(std::to_string(sensitivity_));
    view_.setProgressMinimum(0.0);
    view_.setProgress(0.0);
    setFrameRateContext(view_.rateControlSelection());
    for (TimecodeField f : kTimecodeFields) {
        field(f).timecode = Timecode();
        field(f).stored = Timecode::tcToString(field(f).timecode);
        view_.showTimecode(f, field(f).stored);
    }
}

void RootController::setFrameRateContext(std::int64_t index) { rate_.setFrameRateContext(index); }

void RootController::TCSegmentedControlSelection() { setFrameRateContext(view_.rateControlSelection()); }

void RootController::modeButton(const std::string& title) {
    if (title == "compare frames") {
        modeNumber_ = 0;
        view_.setJobControlEnabled(JobControl::ModeSensitivityTextField, true);
    }
    if (title == "seek keyframes") {
        modeNumber_ = 1;
        view_.setJobControlEnabled(JobControl::ModeSensitivityTextField, false);
    }
}

void RootController::abortPressed() { abortFlag_.store(true); }

void RootController::clearConsole() {
    status_.reset();
    showStatus();
    view_.setProgress(0.0);
    view_.setCutCount(0);
}

void RootController::disableWhileRunning() {
    for (int i = 0; i < kJobControlCount; ++i) view_.setJobControlEnabled(static_cast<JobControl>(i), false);
    view_.setAbortEnabled(true);
}

void RootController::enableAfterRunning() {
    for (int i = 0; i < kJobControlCount; ++i) view_.setJobControlEnabled(static_cast<JobControl>(i), true);
    view_.setAbortEnabled(false);
}

void RootController::showStatus() { view_.showStatus(status_.snapshot()); }

std::int32_t RootController::calculateTCdistance(const Timecode& first, const Timecode& second) {
    return kestrin::calculateTCdistance(first, second, rate_.rate(), status_);
}

Timecode RootController::distanceToTC(std::int64_t count) {
    return kestrin::distanceToTC(count, rate_, view_.rateControlSelection(), status_);
}

const Timecode& RootController::timecode(TimecodeField f) const { return fields_[static_cast<int>(f)].timecode; }

const DisplayForm& RootController::storedDisplayForm(TimecodeField f) const {
    return fields_[static_cast<int>(f)].stored;
}

}  // namespace kestrin
