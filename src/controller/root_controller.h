#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "controller/main_queue.h"
#include "controller/view.h"
#include "report/status_text.h"
#include "timecode/display_form.h"
#include "timecode/frame_rate.h"
#include "timecode/timecode.h"

namespace kestrin {

// The job behind the window and every rule about it: what the user chose and typed, what the
// probe found, the run request and the run itself. Both fronts drive it through the same calls
// and show what it tells their View. Every call is made on the front's main thread.
class RootController {
public:
    RootController(View& view, MainQueue& mainQueue);
    ~RootController();
    RootController(const RootController&) = delete;
    RootController& operator=(const RootController&) = delete;

    // The window's set-up: defaults, the rate control's context, 00:00:00:00 everywhere.
    void viewDidLoad();

    // Frame rate.
    void setFrameRateContext(std::int64_t index);
    void TCSegmentedControlSelection();

    // Video and destination, once chosen in a panel (or on the command line).
    void videoChosen(const std::filesystem::path& file);
    void folderChosen(const std::filesystem::path& folder);

    // The four timecode fields.
    void controlTextDidChange();
    void controlTextDidEndEditing();
    void clearPressed(TimecodeField field);
    void sessionClearPressed() { clearPressed(TimecodeField::SessionStart); }
    void videoClearPressed() { clearPressed(TimecodeField::VideoStart); }
    void startClearPressed() { clearPressed(TimecodeField::Start); }
    void endClearPressed() { clearPressed(TimecodeField::End); }
    void useLastTCbutton(bool on);

    // Mode, run, abort, console.
    void modeButton(const std::string& title);
    void runPressed();
    void abortPressed();
    void clearConsole();
    void disableWhileRunning();
    void enableAfterRunning();

    // Distances at the context in force; the second applies the rate control first.
    std::int32_t calculateTCdistance(const Timecode& first, const Timecode& second);
    Timecode distanceToTC(std::int64_t count);

    // The job, for the fronts and for tests.
    StatusText& status() { return status_; }
    const rateStructure& rate() const { return rate_.rate(); }
    std::size_t rateRow() const { return rate_.row(); }
    bool isTCvalid() const { return isTCvalid_; }
    bool abortFlag() const { return abortFlag_.load(); }
    bool isRunning() const { return running_; }
    const std::optional<std::filesystem::path>& videoFile() const { return videoFileURL_; }
    const std::optional<std::filesystem::path>& folder() const { return midFileFolderURL_; }
    const std::optional<std::string>& midFileTempName() const { return midFileTempName_; }
    std::int32_t modeNumber() const { return modeNumber_; }
    std::int32_t sensitivity() const { return sensitivity_; }
    std::int32_t timeScale() const { return timeScale_; }
    std::int64_t codecFrameFactor() const { return codecFrameFactor_; }
    std::int64_t totalVideoLengthInFrames() const { return totalVideoLengthInFrames_; }
    std::int64_t distanceFromSessionToVideo() const { return distanceFromSessionToVideo_; }
    std::int64_t distanceToBeScanned() const { return distanceToBeScanned_; }
    std::int64_t distanceFromVideoToStart() const { return distanceFromVideoToStart_; }
    std::int64_t distanceFromSessionToEnd() const { return distanceFromSessionToEnd_; }
    const Timecode& timecode(TimecodeField field) const;
    const DisplayForm& storedDisplayForm(TimecodeField field) const;

    // Only for tests that need a video length no real file would have.
    void setTotalVideoLengthInFramesForTesting(std::int64_t frames) { totalVideoLengthInFrames_ = frames; }

private:
    struct FieldState {
        Timecode timecode;
        DisplayForm stored;
    };
    class RunObserver;

    void showStatus();
    void append(const std::string& message) { status_.append(message); }
    void refuse(const std::string& message);
    bool checkAllFields(bool setRed);
    void startRun(std::int32_t mode);
    void completeRun(ScanOutcome outcome);
    FieldState& field(TimecodeField f) { return fields_[static_cast<int>(f)]; }

    View& view_;
    MainQueue& mainQueue_;

    std::optional<std::filesystem::path> videoFileURL_;
    std::optional<std::filesystem::path> midFileFolderURL_;
    const std::string empty_;
    FrameRateContext rate_;
    StatusText status_;
    std::optional<std::string> midFileTempName_;
    std::atomic<bool> abortFlag_{false};
    bool isTCvalid_ = true;
    std::int64_t distanceFromSessionToVideo_ = 0;
    std::int64_t distanceToBeScanned_ = 0;
    std::int64_t distanceFromVideoToStart_ = 0;
    std::int64_t totalVideoLengthInFrames_ = 0;
    std::int64_t distanceFromSessionToEnd_ = 0;
    std::int32_t timeScale_ = 0;
    std::int32_t modeNumber_ = 0;
    std::int32_t sensitivity_ = 10;
    std::int64_t codecFrameFactor_ = 1;
    FieldState fields_[4];

    bool running_ = false;
    std::thread worker_;
    // Tasks a scan posts hold this weakly, so none touches a controller that is gone.
    std::shared_ptr<RootController*> self_;
};

}  // namespace kestrin
