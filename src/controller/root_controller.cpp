#include "controller/root_controller.h"

#include "controller/frame_mapping.h"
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
    view_.showRunning(false);
    abortFlag_.store(false);
    isTCvalid_ = true;
    status_.reset();
    mode_ = ScanMode::CompareFrames;
    job_ = Job{};
    sensitivityText_ = std::to_string(job_.scan.sensitivity);
    view_.showSensitivity(sensitivityText_);
    view_.showSensitivityEnabled(true);
    view_.showMode(mode_);
    view_.showProgress(0.0);
    view_.showRate(rate_.row());
    for (TimecodeField f : kTimecodeFields) {
        field(f).timecode = Timecode();
        field(f).stored = Timecode::tcToString(field(f).timecode);
        showField(f, field(f).stored);
    }
}

void RootController::setFrameRateContext(std::int64_t index) { rate_.setFrameRateContext(index); }

void RootController::TCSegmentedControlSelection(std::size_t row) {
    setFrameRateContext(static_cast<std::int64_t>(row));
}

void RootController::midiFileNameTextChanged(const std::string& text) { nameText_ = text; }
void RootController::sensitivityTextChanged(const std::string& text) { sensitivityText_ = text; }

void RootController::modeButton(ScanMode mode) {
    mode_ = mode;
    view_.showMode(mode);
    // Only the frame comparison has a threshold to type; the field stays readable either way.
    view_.showSensitivityEnabled(mode == ScanMode::CompareFrames);
}

void RootController::abortPressed() { abortFlag_.store(true); }

void RootController::clearConsole() {
    status_.reset();
    showStatus();
    view_.showProgress(0.0);
    view_.showCutCount(0);
}

void RootController::disableWhileRunning() {
    view_.showRunning(true);
    view_.showSensitivityEnabled(false);
}

void RootController::enableAfterRunning() {
    view_.showRunning(false);
    view_.showSensitivityEnabled(true);
}

void RootController::showStatus() { view_.showConsole(status_.snapshot()); }

std::int32_t RootController::calculateTCdistance(const Timecode& first, const Timecode& second) {
    return kestrin::calculateTCdistance(first, second, rate_.rate(), status_);
}

Timecode RootController::distanceToTC(std::int64_t count) { return kestrin::distanceToTC(count, rate_.rate(), status_); }

std::int64_t RootController::videoLengthOnTimecode() const {
    return video_ ? lengthOnTimecode(video_->timing, rate_.rate()) : 0;
}

std::optional<std::filesystem::path> RootController::videoFile() const {
    if (!video_) return std::nullopt;
    return video_->file;
}

const Timecode& RootController::timecode(TimecodeField f) const { return fields_[static_cast<int>(f)].timecode; }

const DisplayForm& RootController::storedDisplayForm(TimecodeField f) const {
    return fields_[static_cast<int>(f)].stored;
}

}  // namespace kestrin
