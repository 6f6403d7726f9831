// Comparing the chosen video with an earlier version: the request judged as a run's is, the
// earlier version probed off the main thread as a chosen video is, the comparison on the
// background thread, and its report shown back on the main thread.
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
    // As Run: only from idle, so never on a video still being measured.
    if (!may(Intent::Compare)) return;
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
    CompareDecision setup = judgeCompareSetup(request);
    append(setup.console);
    if (!setup.accepted) return refuse();

    abortFlag_.store(false);
    phase_ = Phase::Comparing;
    disableWhileRunning();
    append(msg::kComparing);
    showStatus();
    // The new version as it was chosen: another video may be chosen while this one is compared.
    const std::uint64_t serial = ++probeSerial_;
    comparing_ = oldVideo;
    earlier_ = EarlierVersionWait{serial, std::move(setup.job), video_->timing};
    probe_.start(oldVideo, [owner = std::weak_ptr<RootController*>(self_), serial](Result<VideoProbe> probe) {
        if (auto self = owner.lock()) (*self)->earlierVersionMeasured(serial, std::move(probe));
    });
}

void RootController::earlierVersionMeasured(std::uint64_t serial, Result<VideoProbe> probe) {
    if (!earlier_ || earlier_->serial != serial) return;
    EarlierVersionWait wait = std::move(*earlier_);
    earlier_.reset();
    CompareDecision decision = judgeEarlierVersion(std::move(wait.job), wait.newTiming, probe);
    if (!decision.accepted) {
        // Nothing is compared after all; the command line waits for an outcome.
        status_.replaceAll(msg::kComparing, "");
        append(decision.console);
        refuse();
        view_.runFinished(ScanOutcome::Failed);
        return;
    }
    startTask([job = std::move(decision.job)](ScanProgress& progress, const StopFlag& stop) -> Completion {
        auto report = std::make_shared<CompareReport>(compareVersions(job, progress, stop));
        return [report](RootController& c) { c.completeCompare(std::move(*report)); };
    });
}

void RootController::completeCompare(CompareReport report) {
    if (report.outcome == ScanOutcome::Written) {
        status_.replaceAll(msg::kComparingWord, "");
        view_.showProgress(100.0);
        view_.showCutCount(report.changePoints);
        comparedVersion_ = comparing_;
    }
    append(report.console);
    knobOn_ = true;
    settle();
    showStatus();
    view_.runFinished(report.outcome);
}

}  // namespace kestrin
