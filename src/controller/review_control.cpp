// The review of a finished scan's cuts: opened by the completion instead of writing, edited by
// hand, then written with the run's own writer and messages, or discarded.
#include <cstdint>

#include "controller/decimal_digits.h"
#include "controller/destination.h"
#include "controller/messages.h"
#include "controller/root_controller.h"
#include "controller/scan_report.h"

namespace kestrin {
namespace {

// A tempo picked over the review's ticked cuts, its hits renumbered as the marker file's markers:
// the first section still starts at the file's first marker.
TempoChoice markerTempo(TempoChoice choice, const std::vector<std::size_t>& markerOfCut) {
    // A hit past the cuts names no marker, and the tempo report refuses it.
    auto marker = [&](std::size_t hit) { return hit < markerOfCut.size() ? markerOfCut[hit] : SIZE_MAX; };
    for (std::size_t& i : choice.important) i = marker(i);
    for (std::size_t s = 1; s < choice.sections.size(); ++s) choice.sections[s].firstHit = marker(choice.sections[s].firstHit);
    if (choice.search.downbeat == DownbeatRule::OnHit) choice.search.downbeatHit = marker(choice.search.downbeatHit);
    return choice;
}

}  // namespace

void RootController::sensitivityTextChanged(const std::string& text) {
    if (!may(Intent::Threshold)) return;
    sensitivityText_ = text;
    // Under review the field is the threshold: the cuts follow at once, from the kept signal.
    if (!review_ || !review_->cuts().hasThreshold() || text.empty()) return;
    if (const auto value = decimalValue(text)) {
        review_->cuts().setThreshold(*value);
        showReview();
        sessionChanged();
    }
}

void RootController::reviewBeforeWritingChanged(bool on) { reviewBeforeWriting_ = on; }

// The review judges one scan's signal by that scan's rule: the mode buttons and the field show
// the reviewed mode and threshold (a mode chosen during the run is undone), so what is written
// and what is remembered are the review's.
void RootController::showReviewedKnob() {
    if (mode_ != job_.mode) switchMode(job_.mode);
    if (job_.mode == ScanMode::SeekKeyFrames || decimalValue(sensitivityText_) == job_.scan.sensitivity) return;
    sensitivityText_ = std::to_string(job_.scan.sensitivity);
    view_.showSensitivity(sensitivityText_);
}

void RootController::openReview(ScanResult result) {
    // Told before the review, so the cuts are judged knowing the video gave out early.
    if (result.endedEarly) appendEarlyEnd(result, status_);
    CutList cuts(job_.mode, std::move(result), job_.scan.sensitivity, job_.scan.video, job_.scan.distanceFromVideoToStart);
    review_.emplace(job_, std::move(cuts));
    thumbnails_.setVideo(job_.scan.videoFile, job_.scan.video);
    append(msg::kReviewOpen);
    // Kept from the start, so a crash before the first edit loses no scan.
    startSession();
}

void RootController::closeReview() {
    review_.reset();
    // The session file stays beside the marker file, to be opened again.
    session_.reset();
    // What the review kept of the video goes with it; the next review decodes its own.
    thumbnails_.clear();
    settle();
    showReview();
}

void RootController::showReview() {
    // The count is what the marker file would get: the ticked cuts.
    if (review_) view_.showCutCount(static_cast<std::int32_t>(review_->cuts().tickedCuts().size()));
    view_.showReview(review_ ? &*review_ : nullptr);
}

void RootController::reviewTicked(std::size_t index, bool ticked) {
    if (!review_) return;
    review_->cuts().setTicked(index, ticked);
    showReview();
    sessionChanged();
}

void RootController::reviewNudged(std::size_t index, std::int64_t delta) {
    if (!review_ || !review_->nudge(index, delta)) return;
    showReview();
    sessionChanged();
}

void RootController::reviewCutAdded(std::int64_t frame) {
    if (!review_ || !review_->cuts().add(frame)) return;
    showReview();
    sessionChanged();
}

void RootController::reviewCutRemoved(std::size_t index) {
    if (!review_) return;
    review_->remove(index);
    showReview();
    sessionChanged();
}

void RootController::reviewImportantToggled(std::size_t index) {
    if (!review_) return;
    review_->toggleImportant(index);
    showReview();
    sessionChanged();
}

void RootController::reviewSplitToggled(std::size_t index) {
    if (!review_) return;
    review_->toggleSplit(index);
    showReview();
    sessionChanged();
}

// A hit or cue edited: shown, and kept in the session as every review edit is.
void RootController::spotted() {
    showReview();
    sessionChanged();
}

void RootController::reviewHitDropped(std::int64_t frame) {
    if (may(Intent::Spot) && review_ && review_->dropHit(frame)) spotted();
}

void RootController::reviewHitRenamed(std::size_t index, const std::string& name) {
    if (may(Intent::Spot) && review_ && review_->spotting().renameHit(index, name)) spotted();
}

void RootController::reviewHitRemoved(std::size_t index) {
    if (may(Intent::Spot) && review_ && review_->spotting().removeHit(index)) spotted();
}

void RootController::reviewCueIn(std::int64_t frame) {
    if (may(Intent::Spot) && review_ && review_->markCueIn(frame)) spotted();
}

void RootController::reviewCueOut(std::int64_t frame) {
    if (may(Intent::Spot) && review_ && review_->markCueOut(frame)) spotted();
}

void RootController::reviewCueTitled(std::size_t index, const std::string& title) {
    if (may(Intent::Spot) && review_ && review_->spotting().setCueTitle(index, title)) spotted();
}

void RootController::reviewCueNoted(std::size_t index, const std::string& notes) {
    if (may(Intent::Spot) && review_ && review_->spotting().setCueNotes(index, notes)) spotted();
}

void RootController::reviewCueRemoved(std::size_t index) {
    if (may(Intent::Spot) && review_ && review_->spotting().removeCue(index)) spotted();
}

void RootController::reviewReelChanged(int reel) {
    if (may(Intent::Spot) && review_ && review_->spotting().setReel(reel)) spotted();
}

void RootController::reviewTempoChosen(std::optional<TempoChoice> choice) {
    if (!review_) return;
    review_->setTempo(std::move(choice));
    sessionChanged();
}

void RootController::reviewWritePressed() {
    if (!review_) return;
    // The name and the folder may have changed while the cuts were reviewed (a refused write is
    // mended there); they are judged as a run request judges them, and the folder pinned anew.
    const std::string name = markerBaseName(nameText_);
    std::optional<std::string> refusal;
    Destination destination;
    if (!folder_ || folder_->empty()) {
        refusal = msg::kNoFolder;
    } else if (auto bad = nameRefusal(name)) {
        refusal = bad;
    } else {
        destination = pinDestination(*folder_, name, exports_);
        if (!destination.folder) refusal = destination.refusal;
    }
    if (refusal) {
        append(*refusal);
        showStatus();
        return;
    }
    Job job = review_->job();
    job.folder = *folder_;
    job.midFileTempName = name;
    job.destination = destination.folder;
    // The exports may be chosen while the cuts are reviewed.
    job.exports = exports_;
    ScanResult result;
    result.cuts = review_->cuts().tickedCuts();
    // The transitions to mark are found again from what the scan saw, among the cuts kept.
    if (job.markTransitions) result.signal = review_->cuts().signal();
    // The tempo picked is written through the run's own export, as the command line asks for it.
    const std::vector<SpotMarker> spotted = review_->spotMarkers();
    if (review_->tempo()) job.exports.tempo = markerTempo(*review_->tempo(), cutMarkerIndices(job, result, spotted));
    const ScanReport report = reportScan(job, result, status_, spotted, sheetWriter_);
    if (report.progressComplete) view_.showProgress(100.0);
    showStatus();
    // A refused write keeps the cuts, so nothing of the review is lost.
    if (report.outcome != ScanOutcome::Written) return;
    writtenFile_ = report.file;
    exportFiles_ = report.exports;
    lastScan_ = std::move(result);
    closeReview();
    view_.runFinished(report.outcome);
}

void RootController::reviewDiscardPressed() {
    if (!review_) return;
    append(msg::kReviewDiscarded);
    showStatus();
    removeSession();
    closeReview();
    view_.runFinished(ScanOutcome::Aborted);
}

void RootController::reviewPlayingSilently(bool noSoundTrack) {
    if (!review_) return;
    append(noSoundTrack ? msg::kPlayingNoSoundTrack : msg::kPlayingNoAudioOutput);
    showStatus();
}

void RootController::thumbnailWanted(std::int64_t videoFrame) {
    if (!review_ || videoFrame < 0) return;
    if (const auto kept = thumbnails_.request(videoFrame)) view_.showThumbnail(videoFrame, *kept);
}

void RootController::previewWanted(std::int64_t videoFrame) {
    if (!review_ || videoFrame < 0) return;
    if (const auto kept = thumbnails_.request(videoFrame, PictureSize::Preview)) view_.showPreview(videoFrame, *kept);
}

}  // namespace kestrin
