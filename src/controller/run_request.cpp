// The run request: every test in its order with its message, then the hand-over of one scan to
// a thread of its own, working on a copy of the job as it stood when the request was accepted.
#include <pthread.h>
#include <sys/stat.h>

#include <cstdio>

#include "controller/decimal_digits.h"
#include "controller/messages.h"
#include "controller/root_controller.h"
#include "report/diagnostic_log.h"
#include "scan/compare_frames.h"
#include "scan/seek_key_frames.h"

namespace kestrin {
namespace {

std::string formatCount(const char* pattern, std::int64_t value) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, static_cast<long long>(value));
    return buf;
}

// Anything at all at the path takes the name: a file of any kind, readable or not, a folder,
// even a link that leads nowhere.
bool somethingExistsAt(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

// Carries each update of a running scan to the main thread as a task of its own.
class RootController::RunObserver : public ScanObserver {
public:
    RunObserver(MainQueue& queue, std::weak_ptr<RootController*> owner) : queue_(queue), owner_(std::move(owner)) {}

    void progress(double percent) override {
        post([percent](RootController& c) { c.view_.setProgress(percent); });
    }
    void cutCount(std::int32_t cuts) override {
        post([cuts](RootController& c) { c.view_.setCutCount(cuts); });
    }
    void showStatus() override {
        post([](RootController& c) { c.showStatus(); });
    }
    void returnToIdle() override {
        post([](RootController& c) {
            c.enableAfterRunning();
            c.view_.stopSpinner();
        });
    }

    template <typename F>
    void post(F task) {
        queue_.post([owner = owner_, task] {
            if (auto self = owner.lock()) task(**self);
        });
    }

private:
    MainQueue& queue_;
    std::weak_ptr<RootController*> owner_;
};

void RootController::refuse(const std::string& message) {
    append(message);
    showStatus();
    view_.stopSpinner();
    enableAfterRunning();
}

void RootController::runPressed() {
    if (running_) return;  // Run is disabled while a scan runs; a stray press changes nothing
    status_.reset();
    if (!isTCvalid_) {
        append(msg::kIllegalTimecodes);
        showStatus();
        return;
    }
    setFrameRateContext(view_.rateControlSelection());
    if (!videoFileURL_ || videoFileURL_->empty()) return refuse(msg::kNoVideo);
    if (!midFileFolderURL_ || midFileFolderURL_->empty()) return refuse(msg::kNoFolder);

    const std::string name = view_.midiFileNameText();
    if (name.empty()) return refuse(msg::kEmptyName);
    // Typed input must not lead the write out of the chosen folder.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        return refuse(msg::kNameWithSlash);
    }
    midFileTempName_ = name;

    const std::string sensitivityText = view_.sensitivityText();
    if (!onlyDecimalDigits(sensitivityText)) return refuse(msg::kSensitivityNotDigits);
    if (sensitivityText.empty()) return refuse(msg::kSensitivityEmpty);
    sensitivity_ = *decimalValue(sensitivityText);

    if (somethingExistsAt(*midFileFolderURL_ / (name + ".mid"))) return refuse(msg::kNameTaken);
    logLine(msg::kUniqueName);

    distanceFromSessionToVideo_ = calculateTCdistance(timecode(TimecodeField::SessionStart), timecode(TimecodeField::VideoStart));
    distanceToBeScanned_ = calculateTCdistance(timecode(TimecodeField::Start), timecode(TimecodeField::End));
    distanceFromVideoToStart_ = calculateTCdistance(timecode(TimecodeField::VideoStart), timecode(TimecodeField::Start));
    distanceFromSessionToEnd_ = calculateTCdistance(timecode(TimecodeField::SessionStart), timecode(TimecodeField::End));
    if (distanceFromSessionToVideo_ < 0) return refuse(msg::kVideoBeforeSession);
    if (distanceFromVideoToStart_ < 0) return refuse(msg::kStartBeforeVideo);
    if (distanceToBeScanned_ <= 0) return refuse(msg::kEndNotAfterStart);
    if (totalVideoLengthInFrames_ >= 2592001) return refuse(formatCount(msg::kVideoTooLong, totalVideoLengthInFrames_));

    append(formatCount(msg::kSessionToVideo, distanceFromSessionToVideo_));
    append(formatCount(msg::kStartToEnd, distanceToBeScanned_));
    append(formatCount(msg::kVideoToStart, distanceFromVideoToStart_));
    append(formatCount(msg::kSessionToEnd, distanceFromSessionToEnd_));
    showStatus();

    abortFlag_.store(false);
    disableWhileRunning();
    view_.startSpinner();
    append(msg::kScanning);
    showStatus();
    view_.setProgressMaximum(100.0);
    startRun(modeNumber_);
}

void RootController::startRun(std::int32_t mode) {
    ScanJob job;
    job.videoFile = *videoFileURL_;
    job.folder = *midFileFolderURL_;
    job.fileName = *midFileTempName_;
    job.rate = rate_.rate();
    job.codecFrameFactor = codecFrameFactor_;
    job.timeScale = timeScale_;
    job.totalVideoLengthInFrames = totalVideoLengthInFrames_;
    job.distanceFromSessionToVideo = distanceFromSessionToVideo_;
    job.distanceFromVideoToStart = distanceFromVideoToStart_;
    job.distanceToBeScanned = distanceToBeScanned_;
    job.sensitivity = sensitivity_;

    // The previous run's thread has posted its completion and ended; collect it.
    if (worker_.joinable()) worker_.join();
    running_ = true;
    worker_ = std::thread([this, job = std::move(job), mode, owner = std::weak_ptr<RootController*>(self_)] {
        pthread_setname_np(pthread_self(), "com.bgthread");
        RunObserver observer(mainQueue_, owner);
        ScanOutcome outcome = ScanOutcome::Failed;
        if (mode == 0) outcome = compareFrames(job, status_, abortFlag_, observer);
        if (mode == 1) outcome = seekKeyFrames(job, status_, abortFlag_, observer);
        observer.post([outcome](RootController& c) { c.completeRun(outcome); });
    });
}

void RootController::completeRun(ScanOutcome outcome) {
    running_ = false;
    enableAfterRunning();
    view_.stopSpinner();
    showStatus();
    view_.runFinished(outcome);
}

}  // namespace kestrin
