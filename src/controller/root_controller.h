#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "controller/job.h"
#include "controller/main_queue.h"
#include "controller/view.h"
#include "report/status_text.h"
#include "scan/scan_result.h"
#include "timecode/display_form.h"
#include "timecode/frame_rate.h"
#include "timecode/timecode.h"

namespace kestrin {

// The job behind the window and every rule about it: what the user chose and typed, what the
// probe found, the run request and the run itself. Both fronts push what the user did through
// the same calls (the intents below) and show what the controller tells their View. Every call
// is made on the front's main thread.
class RootController {
public:
    RootController(View& view, MainQueue& mainQueue);
    ~RootController();
    RootController(const RootController&) = delete;
    RootController& operator=(const RootController&) = delete;

    // The window's set-up: defaults, 00:00:00:00 in the four fields.
    void viewDidLoad();

    // What the user did.
    void TCSegmentedControlSelection(std::size_t row);  // a rate chosen on the rate control
    void videoChosen(const std::filesystem::path& file);
    void folderChosen(const std::filesystem::path& folder);
    void midiFileNameTextChanged(const std::string& text);
    void sensitivityTextChanged(const std::string& text);
    // A timecode field's text after an edit; all four fields are read again.
    void controlTextDidChange(TimecodeField field, const std::string& text);
    void controlTextDidEndEditing();
    void clearPressed(TimecodeField field);
    void sessionClearPressed() { clearPressed(TimecodeField::SessionStart); }
    void videoClearPressed() { clearPressed(TimecodeField::VideoStart); }
    void startClearPressed() { clearPressed(TimecodeField::Start); }
    void endClearPressed() { clearPressed(TimecodeField::End); }
    void useLastTCbutton(bool on);
    void modeButton(ScanMode mode);
    void runPressed();
    void abortPressed();
    void clearConsole();

    void setFrameRateContext(std::int64_t index);
    void disableWhileRunning();
    void enableAfterRunning();

    // Distances at the rate in force.
    std::int32_t calculateTCdistance(const Timecode& first, const Timecode& second);
    Timecode distanceToTC(std::int64_t count);

    // The job, for the fronts and for tests.
    StatusText& status() { return status_; }
    const FrameRate& rate() const { return rate_.rate(); }
    std::size_t rateRow() const { return rate_.row(); }
    bool isTCvalid() const { return isTCvalid_; }
    bool abortFlag() const { return abortFlag_.load(); }
    bool isRunning() const { return running_; }
    std::optional<std::filesystem::path> videoFile() const;
    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    ScanMode mode() const { return mode_; }
    std::int32_t modeNumber() const { return scanModeInfo(mode_).modeNumber; }
    const std::optional<ChosenVideo>& video() const { return video_; }
    // The latest run request's job, as far as it got.
    const Job& job() const { return job_; }
    const std::optional<std::string>& midFileTempName() const { return job_.midFileTempName; }
    std::int32_t sensitivity() const { return job_.scan.sensitivity; }
    std::int64_t distanceFromSessionToVideo() const { return job_.distanceFromSessionToVideo; }
    std::int64_t distanceToBeScanned() const { return job_.scan.distanceToBeScanned; }
    std::int64_t distanceFromVideoToStart() const { return job_.scan.distanceFromVideoToStart; }
    std::int64_t distanceFromSessionToEnd() const { return job_.distanceFromSessionToEnd; }
    // The chosen video's measures; without one, a frame of 1 unit and no length.
    std::int32_t timeScale() const { return video_ ? video_->timing.timeScale : 0; }
    std::int64_t codecFrameFactor() const { return video_ ? video_->timing.codecFrameFactor : 1; }
    std::int64_t totalVideoLengthInFrames() const { return video_ ? video_->timing.totalVideoLengthInFrames : 0; }
    // The chosen video's length at the rate in force: its frames, or the timecode frame after
    // its end when it is measured by time.
    std::int64_t videoLengthOnTimecode() const;
    const Timecode& timecode(TimecodeField field) const;
    const DisplayForm& storedDisplayForm(TimecodeField field) const;

    // Only for tests that need a video length no real file would have.
    void setTotalVideoLengthInFramesForTesting(std::int64_t frames) {
        if (video_) video_->timing.totalVideoLengthInFrames = frames;
    }

private:
    struct FieldState {
        Timecode timecode;
        DisplayForm stored;
        std::string text;  // as the field shows it
    };
    class RunProgress;

    void showStatus();
    void append(const std::string& message) { status_.append(message); }
    void refuse();
    bool checkAllFields(bool setRed);
    void showField(TimecodeField f, const DisplayForm& form);
    void startRun();
    void completeRun(ScanResult result);
    FieldState& field(TimecodeField f) { return fields_[static_cast<int>(f)]; }

    View& view_;
    MainQueue& mainQueue_;

    std::optional<ChosenVideo> video_;
    std::optional<std::filesystem::path> folder_;
    FrameRateContext rate_;
    StatusText status_;
    std::atomic<bool> abortFlag_{false};
    bool isTCvalid_ = true;
    ScanMode mode_ = ScanMode::CompareFrames;
    std::string nameText_;
    std::string sensitivityText_;
    FieldState fields_[4];
    Job job_;

    bool running_ = false;
    std::thread worker_;
    // Tasks a scan posts hold this weakly, so none touches a controller that is gone.
    std::shared_ptr<RootController*> self_;
};

}  // namespace kestrin
