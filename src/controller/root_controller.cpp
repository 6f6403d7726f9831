#include "controller/root_controller.h"

#include "controller/messages.h"
#include "controller/frame_mapping.h"
#include "timecode/tc_distance.h"

namespace kestrin {

RootController::RootController(View& view, MainQueue& mainQueue)
    : view_(view),
      mainQueue_(mainQueue),
      thumbnails_(mainQueue, [this](std::int64_t frame, PictureSize size, std::shared_ptr<const Picture> picture) {
          if (size == PictureSize::Preview) {
              view_.showPreview(frame, *picture);
          } else {
              view_.showThumbnail(frame, *picture);
          }
      }),
      self_(std::make_shared<RootController*>(this)) {}

RootController::~RootController() {
    // A window closed mid-run: stop the scan and wait for it; its posted updates are dropped.
    self_.reset();
    abortFlag_.store(true);
    if (worker_.joinable()) worker_.join();
}

void RootController::viewDidLoad() {
    abortFlag_.store(false);
    isTCvalid_ = true;
    status_.reset();
    mode_ = ScanMode::CompareFrames;
    job_ = Job{};
    sensitivityText_ = std::to_string(job_.scan.sensitivity);
    otherKnobText_ = std::to_string(ShotSettings{}.threshold);
    view_.showSensitivity(sensitivityText_);
    knobOn_ = true;
    showControls();
    view_.showMode(mode_);
    view_.showProgress(0.0);
    view_.showRate(rate_.row());
    for (TimecodeField f : kTimecodeFields) {
        field(f).timecode = Timecode();
        field(f).stored = Timecode::tcToString(field(f).timecode);
        showField(f, field(f).stored);
    }
    // A first run that works as it stands: the scan from the video start to its end.
    scanToEnd_ = true;
    startFollowsVideo_ = true;
    view_.showScanToEnd(true);
}

void RootController::setFrameRateContext(std::int64_t index) { rate_.setFrameRateContext(index); }

void RootController::TCSegmentedControlSelection(std::size_t row) {
    if (!may(Intent::Rate)) return;
    setFrameRateContext(static_cast<std::int64_t>(row));
    rateChanged();
}

// Another rate makes other labels exist: the four fields are judged again (the run request
// judges them once more anyway), and an end that follows the video is counted at the new rate.
void RootController::rateChanged() {
    isTCvalid_ = checkAllFields(true);
    followVideoEnd();
}

void RootController::midiFileNameTextChanged(const std::string& text) { nameText_ = text; }

void RootController::modeButton(ScanMode mode) {
    if (may(Intent::Mode)) switchMode(mode);
}

void RootController::switchMode(ScanMode mode) {
    // The shot detector's threshold and the comparison's sensitivity share the field, each
    // keeping what was typed for it.
    const bool otherKnob = (mode == ScanMode::DetectShots) != (mode_ == ScanMode::DetectShots);
    mode_ = mode;
    if (otherKnob) {
        std::swap(sensitivityText_, otherKnobText_);
        view_.showSensitivity(sensitivityText_);
    }
    view_.showMode(mode);
    // The key-frame scan has no threshold; the field stays readable.
    knobOn_ = mode != ScanMode::SeekKeyFrames;
    showControls();
}

void RootController::ignoreRegionTextChanged(const std::string& text) {
    if (may(Intent::JobSetting)) ignoreText_ = text;
}

void RootController::markerNamesChanged(MarkerNames names) {
    if (!may(Intent::JobSetting)) return view_.showMarkerNames(markerNames_);
    markerNames_ = names;
    view_.showMarkerNames(names);
}

void RootController::exportsChanged(const ExportChoice& exports) {
    if (!may(Intent::Exports)) return view_.showExports(exports_);
    exports_ = exports;
    view_.showExports(exports);
    // Chosen under review, they are the review's.
    sessionChanged();
}

void RootController::abortPressed() {
    if (phase_ == Phase::Comparing && earlier_) {
        // The earlier version's probe is given up as the chosen video's is, and with it the
        // comparison: nothing was decoded or written.
        earlier_.reset();
        append(msg::kProcessAborted);
        knobOn_ = true;
        settle();
        showStatus();
        view_.runFinished(ScanOutcome::Aborted);
        return;
    }
    if (phase_ != Phase::Probing) {
        abortFlag_.store(true);
        return;
    }
    // A probe held up by a stalled disk is given up: its outcome, should it ever come, is stale,
    // and the job is left without a video rather than with the one chosen before.
    awaitedProbe_.reset();
    video_.reset();
    append(msg::kProbeAbandoned);
    showStatus();
    settle();
    view_.showChoices(videoFile(), folder_);
    view_.showFileTimecode(std::nullopt);
}

void RootController::clearConsole() {
    status_.reset();
    showStatus();
    view_.showProgress(0.0);
    view_.showCutCount(0);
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
