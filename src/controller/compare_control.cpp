// Comparing the chosen video with an earlier version: the request judged as a run's is, the
// comparison on the run's thread, and its report shown back on the main thread.
#include <pthread.h>

#include "controller/compare_versions.h"
#include "controller/messages.h"
#include "controller/root_controller.h"

namespace kestrin {

void RootController::compareWithEarlierVersion(const std::filesystem::path& oldVideo) { startComparison(oldVideo, std::nullopt, false); }

void RootController::conformMidiFile(const std::filesystem::path& oldVideo, const std::filesystem::path& cue, bool dropRemoved) {
    startComparison(oldVideo, cue, dropRemoved);
}

void RootController::startComparison(const std::filesystem::path& oldVideo, const std::optional<std::filesystem::path>& cue,
                                      bool dropRemoved) {
    // As Run: nothing while a scan or a comparison runs, or cuts are under review.
    if (running_ || review_) return;
    status_.reset();
    CompareRequest request;
    request.timecodesValid = isTCvalid_;
    request.rateRow = rate_.row();
    request.sessionStart = field(TimecodeField::SessionStart).timecode;
    request.videoStart = field(TimecodeField::VideoStart).timecode;
    request.newVideo = video_ ? &*video_ : nullptr;
    request.oldVideo = oldVideo;
    request.folder = folder_;
    request.name = nameText_;
    request.markerNames = markerNames_;
    request.cueFile = cue;
    request.dropRemoved = dropRemoved;
    CompareDecision decision = judgeCompareRequest(request);
    append(decision.console);
    if (!decision.accepted) return refuse();

    abortFlag_.store(false);
    disableWhileRunning();
    append(msg::kComparing);
    showStatus();
    if (worker_.joinable()) worker_.join();
    running_ = true;
    comparing_ = oldVideo;
    // Reports reach the main thread as tasks that hold the controller weakly, as a scan's do.
    auto post = [&queue = mainQueue_, owner = std::weak_ptr<RootController*>(self_)](std::function<void(RootController&)> task) {
        queue.post([owner, task = std::move(task)] {
            if (auto self = owner.lock()) task(**self);
        });
    };
    class Progress : public ScanProgress {
    public:
        explicit Progress(decltype(post) p) : post_(std::move(p)) {}
        void progress(double percent) override {
            post_([percent](RootController& c) { c.view_.showProgress(percent); });
        }
        void cutCount(std::int32_t) override {}

    private:
        decltype(post) post_;
    };
    worker_ = std::thread([this, job = std::move(decision.job), post] {
        pthread_setname_np(pthread_self(), "com.bgthread");
        Progress progress(post);
        auto report = std::make_shared<CompareReport>(compareVersions(job, progress, abortFlag_));
        post([report](RootController& c) { c.completeCompare(std::move(*report)); });
    });
}

void RootController::completeCompare(CompareReport report) {
    running_ = false;
    if (report.outcome == ScanOutcome::Written) {
        status_.replaceAll(msg::kComparingWord, "");
        view_.showProgress(100.0);
        view_.showCutCount(report.changePoints);
        comparedVersion_ = comparing_;
    }
    append(report.console);
    enableAfterRunning();
    showStatus();
    view_.runFinished(report.outcome);
}

}  // namespace kestrin
