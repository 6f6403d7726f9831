// The review's session file: started when a review opens, written again after every edit, and
// opened again into a review as it was.
#include <cstdio>

#include "controller/destination.h"
#include "controller/messages.h"
#include "controller/root_controller.h"
#include "controller/session_video.h"
#include "markerfile/replaced_file.h"
#include "scan/video_probe.h"

namespace kestrin {
namespace {

std::string formatted(const char* pattern, const std::string& a, const std::string& b = {}) {
    const int n = std::snprintf(nullptr, 0, pattern, a.c_str(), b.c_str());
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, a.c_str(), b.c_str());
    return out;
}

Status writeText(const std::filesystem::path& file, const std::string& text) {
    return replaceFile(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

std::optional<std::filesystem::path> RootController::sessionFile() const {
    if (!session_) return std::nullopt;
    return session_->file;
}

void RootController::startSession() {
    // Beside the marker file the review will write, under its name.
    const std::string name = markerBaseName(job_.midFileTempName.value_or(nameText_));
    KeptSession kept;
    kept.file = sessionFileOf(job_.folder, name);
    // A video that cannot be marked now is told as changed when the session is opened.
    if (auto mark = markVideo(job_.scan.videoFile, job_.scan.video)) kept.video = std::move(*mark);
    session_ = std::move(kept);
    removeStagedLeftovers(session_->file);
    removeStagedLeftovers(signalFileOf(session_->file));
    sessionChanged();
}

void RootController::sessionChanged() {
    if (!review_ || !session_) return;
    Status saved;
    // The signal is written once, before the first session that names it; a failed write is tried
    // again at the next edit.
    if (!session_->signal) {
        const std::vector<std::uint8_t> bytes = signalFileBytes(review_->cuts().scan());
        saved = replaceFile(signalFileOf(session_->file), bytes);
        if (saved) session_->signal = stampOf(bytes);
    }
    if (saved) {
        Session s;
        s.job = review_->job();
        for (TimecodeField f : kTimecodeFields) s.fields[static_cast<std::size_t>(f)] = field(f).timecode;
        s.video = session_->video;
        s.scan = review_->cuts().scan();
        s.signal = *session_->signal;
        s.edits = review_->cuts().edits();
        s.important = review_->importantFrames();
        s.splits = review_->splitFrames();
        s.tempo = review_->tempo();
        s.spotting = review_->spotting();
        s.exports = exports_;
        saved = writeText(session_->file, sessionFileText(s));
    }
    // Told once when saving stops working and once when it works again, not at every edit.
    if (!saved && !session_->failing) {
        append(formatted(msg::kSessionNotSaved, session_->file.string(), saved.error().detail));
        showStatus();
    } else if (saved && session_->failing) {
        append(formatted(msg::kSessionSavedAgain, session_->file.string()));
        showStatus();
    }
    session_->failing = !saved;
}

void RootController::removeSession() {
    if (!session_) return;
    std::error_code unused;
    std::filesystem::remove(session_->file, unused);
    std::filesystem::remove(signalFileOf(session_->file), unused);
}

RootController::SessionOpening RootController::openSession(const std::filesystem::path& file, bool evenIfVideoChanged) {
    // A kept review starts as a run does: from idle.
    if (!may(Intent::Run)) return SessionOpening::Busy;
    const auto refuse = [&](const std::string& why) {
        append(formatted(msg::kSessionRefused, file.string(), why));
        showStatus();
        return SessionOpening::Refused;
    };
    auto read = readSessionFile(file);
    if (!read) return refuse(read.error().detail);
    Session& s = *read;
    CutList cuts(s.job.mode, s.scan, s.job.scan.sensitivity, s.job.scan.video, s.job.scan.distanceFromVideoToStart);
    if (!cuts.restore(s.edits)) return refuse(msg::kSessionCutsMisfit);

    const std::filesystem::path& video = s.job.scan.videoFile;
    const VideoChange change = videoChange(s.video, markVideo(video, s.job.scan.video));
    if (change.missing) append(formatted(msg::kSessionVideoMissing, video.string()));
    if (change.any() && !change.missing) append(formatted(msg::kSessionVideoChanged, video.string(), changeWords(change)));
    if (change.any() && !evenIfVideoChanged) {
        showStatus();
        return SessionOpening::VideoChanged;
    }
    if (change.any()) append(msg::kSessionOpenedAnyway);

    // The job's controls as the run that made the review left them.
    lastScan_.reset();
    writtenFile_.reset();
    exportFiles_.clear();
    comparedVersion_.reset();
    video_.reset();
    if (!change.missing) {
        // Measured here, as the choice of a video is, so the job can run again once the review is
        // written; a few frames' reading, as the mark's.
        if (auto probe = probeVideo(video); probe && probe->grid.frameDuration > 0 && probe->grid.timeScale > 0) {
            ChosenVideo chosen{video, std::move(*probe), {}};
            chosen.timing = videoTimingOf(chosen.probe);
            video_ = std::move(chosen);
        }
    }
    setFrameRateContext(static_cast<std::int64_t>(s.job.rateRow));
    view_.showRate(s.job.rateRow);
    for (TimecodeField f : kTimecodeFields) {
        field(f).timecode = s.fields[static_cast<std::size_t>(f)];
        field(f).stored = Timecode::tcToString(field(f).timecode);
        showField(f, field(f).stored);
    }
    isTCvalid_ = checkAllFields(true);
    folder_ = s.job.folder;
    nameText_ = s.job.midFileTempName.value_or("");
    view_.showName(nameText_);
    markerNames_ = s.job.markerNames;
    view_.showMarkerNames(markerNames_);
    exports_ = s.exports;
    view_.showExports(exports_);
    markTransitions_ = s.job.markTransitions;
    minShotFrames_ = s.job.scan.minShotFrames;
    job_ = std::move(s.job);
    if (mode_ != job_.mode) switchMode(job_.mode);
    if (cuts.hasThreshold()) {
        sensitivityText_ = std::to_string(cuts.threshold());
        view_.showSensitivity(sensitivityText_);
    }

    review_.emplace(job_, std::move(cuts));
    review_->restoreFlags(s.important, s.splits);
    review_->setTempo(std::move(s.tempo));
    review_->spotting() = std::move(s.spotting);
    // The session stays the one of the video it was made from, and is kept where it was found.
    session_ = KeptSession{file, std::move(s.video), s.signal, false};
    // What a killed save left beside it goes now that the session is in hand again.
    removeStagedLeftovers(file);
    removeStagedLeftovers(signalFileOf(file));
    thumbnails_.setVideo(job_.scan.videoFile, job_.scan.video);
    append(formatted(msg::kSessionOpened, file.string()));
    append(msg::kReviewOpen);
    // The field's own state for after the review, as the mode buttons leave it.
    knobOn_ = mode_ != ScanMode::SeekKeyFrames;
    enter(Phase::Reviewing);
    view_.showChoices(videoFile(), folder_);
    view_.showFileTimecode(video_ && video_->probe.timecode ? std::optional<std::string>(video_->probe.timecode->label)
                                                            : std::nullopt);
    showStatus();
    showReview();
    return SessionOpening::Opened;
}

}  // namespace kestrin
