#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "controller/background_probe.h"
#include "controller/compare_request.h"
#include "controller/export_report.h"
#include "controller/job.h"
#include "controller/main_queue.h"
#include "controller/phase.h"
#include "controller/review.h"
#include "controller/session_file.h"
#include "controller/thumbnail_queue.h"
#include "controller/view.h"
#include "cutlist/sheet_content.h"
#include "cutlist/spotting.h"
#include "report/status_text.h"
#include "scan/scan_progress.h"
#include "scan/scan_result.h"
#include "timecode/display_form.h"
#include "timecode/frame_rate.h"
#include "timecode/timecode.h"

namespace kestrin {

struct CompareReport;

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
    // The sensitivity field: the frame comparison's sensitivity, or the shot detector's threshold.
    void sensitivityTextChanged(const std::string& text);
    void ignoreRegionTextChanged(const std::string& text);
    void minShotChanged(std::int32_t frames) { minShotFrames_ = frames; }
    void markTransitionsChanged(bool on) { markTransitions_ = on; }
    void markerNamesChanged(MarkerNames names);
    void exportsChanged(const ExportChoice& exports);
    // Types the timecode the video carries into the video start field; says so when it has none.
    void useVideoTimecodePressed();
    // Whether choosing a video also reads a timecode window burnt into its opening frames (off
    // until a front asks: it decodes and reads them, a second or two).
    void readBurntInTimecode(bool on) { readsBurntIn_ = on; }
    // Types the burnt-in label of the video's first frame into the video start field; says so
    // when there is none to trust.
    void useBurntInTimecodePressed();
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
    // The chosen video as the new version of `oldVideo`: the change list on the console, and
    // the change list and conform markers written into the folder under the name. Runs in the
    // background as a scan does; Abort stops it.
    void compareWithEarlierVersion(const std::filesystem::path& oldVideo);
    // The same comparison, then `cue`, a MIDI file written against `oldVideo`, re-timed to the
    // chosen video and written as NAME.mid (nothing else is written).
    void conformMidiFile(const std::filesystem::path& oldVideo, const std::filesystem::path& cue, bool dropRemoved);
    // The earlier version of the last comparison of the chosen video that finished, for
    // conforming to it; forgotten when another video is chosen.
    const std::optional<std::filesystem::path>& comparedVersion() const { return comparedVersion_; }
    void clearConsole();

    // Reviewing a finished scan's cuts before they are written (off: a run writes at once).
    void reviewBeforeWritingChanged(bool on);
    void reviewTicked(std::size_t index, bool ticked);
    void reviewNudged(std::size_t index, std::int64_t delta);
    void reviewCutAdded(std::int64_t frame);  // frames after the scan start
    void reviewCutRemoved(std::size_t index);
    void reviewImportantToggled(std::size_t index);
    void reviewSplitToggled(std::size_t index);  // a new tempo section from this cut, or none
    // Spotting under review (frames after the scan start, indices into the spotting's lists):
    // a hit dropped, renamed, removed; a cue's in and out, its title, notes, removal; the reel.
    void reviewHitDropped(std::int64_t frame);
    void reviewHitRenamed(std::size_t index, const std::string& name);
    void reviewHitRemoved(std::size_t index);
    void reviewCueIn(std::int64_t frame);
    void reviewCueOut(std::int64_t frame);
    void reviewCueTitled(std::size_t index, const std::string& title);
    void reviewCueNoted(std::size_t index, const std::string& notes);
    void reviewCueRemoved(std::size_t index);
    void reviewReelChanged(int reel);
    // The tempo picked for the review's ticked cuts, written beside the marker file; none to
    // write none.
    void reviewTempoChosen(std::optional<TempoChoice> choice);
    void reviewWritePressed();
    void reviewDiscardPressed();
    // The review's spotting session as a spotting list, written to `file` (never over anything)
    // and told on the console.
    void exportSpottingList(const std::filesystem::path& file);
    // The same for hits and cues given, in place of the review's.
    void exportSpottingList(const std::filesystem::path& file, const Spotting& spotting);
    // What draws the pages of the cut sheet and the spotting list; a front that can draw hands
    // it over. Without one, neither is written and the console says why.
    void setSheetWriter(SheetWriter writer) { sheetWriter_ = std::move(writer); }
    // A review kept in its session file (NAME.kestrin beside the marker file, rewritten on every
    // edit) opened again as it was, without a scan. Refused, with the reason on the console, for
    // a damaged file. A video missing or changed since is told on the console and the session
    // left closed unless `evenIfVideoChanged`: the front asks, then opens it anyway.
    enum class SessionOpening { Opened, Refused, VideoChanged, Busy };
    SessionOpening openSession(const std::filesystem::path& file, bool evenIfVideoChanged = false);
    // The open review's session file, once it is kept.
    std::optional<std::filesystem::path> sessionFile() const;
    // A small picture of a frame (counted from the video's first) for the review; it comes
    // through View::showThumbnail.
    void thumbnailWanted(std::int64_t videoFrame);
    // The same frame large, for the preview; it comes through View::showPreview.
    void previewWanted(std::int64_t videoFrame);
    // The review's player plays without sound: the video has none, or the machine no output.
    void reviewPlayingSilently(bool noSoundTrack);
    // Pictures the review keeps (both sizes), for the fronts' memory checks.
    std::size_t keptPictures() const { return thumbnails_.keptCount(); }

    void setFrameRateContext(std::int64_t index);

    // Distances at the rate in force.
    std::int32_t calculateTCdistance(const Timecode& first, const Timecode& second);
    Timecode distanceToTC(std::int64_t count);

    // The job, for the fronts and for tests.
    StatusText& status() { return status_; }
    const FrameRate& rate() const { return rate_.rate(); }
    std::size_t rateRow() const { return rate_.row(); }
    bool isTCvalid() const { return isTCvalid_; }
    bool abortFlag() const { return abortFlag_.load(); }
    Phase phase() const { return phase_; }
    // What every control shows now.
    ControlStates controls() const;
    // A scan or a comparison under way.
    bool isRunning() const { return phase_ == Phase::Running || phase_ == Phase::Comparing; }
    bool scanToEnd() const { return scanToEnd_; }
    bool reviewBeforeWriting() const { return reviewBeforeWriting_; }
    const std::optional<Review>& review() const { return review_; }
    // A chosen video is being probed (a video chosen during a run is measured meanwhile).
    bool isProbing() const { return awaitedProbe_.has_value(); }
    std::optional<std::filesystem::path> videoFile() const;
    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    ScanMode mode() const { return mode_; }
    MarkerNames markerNames() const { return markerNames_; }
    std::int32_t minShotFrames() const { return minShotFrames_; }
    bool markTransitions() const { return markTransitions_; }
    const ExportChoice& exports() const { return exports_; }
    std::int32_t modeNumber() const { return scanModeInfo(mode_).modeNumber; }
    const std::optional<ChosenVideo>& video() const { return video_; }
    // The rate row the chosen video's probe gives, if a video is chosen and its rate has one.
    std::optional<std::size_t> videoRateRow() const;
    // The latest run request's job, as far as it got.
    const Job& job() const { return job_; }
    // The latest run's scan once it has ended, and the marker file it wrote, for the fronts that
    // report them (the command line's JSON); both cleared when Run is pressed.
    const std::optional<ScanResult>& lastScan() const { return lastScan_; }
    const std::optional<std::filesystem::path>& writtenFile() const { return writtenFile_; }
    // The exports the last write asked for, written or not.
    const std::vector<ExportFile>& exportFiles() const { return exportFiles_; }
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
    class TaskProgress;
    // A background task's last word, run on the main thread.
    using Completion = std::function<void(RootController&)>;
    using Task = std::function<Completion(ScanProgress&, const StopFlag&)>;
    // A comparison waiting for its earlier version's probe: the job as far as it is judged.
    struct EarlierVersionWait {
        std::uint64_t serial = 0;
        CompareJob job;
        VideoTiming newTiming;
    };

    // The one guard of the intents that depend on what is under way.
    bool may(Intent intent) const;
    bool reviewHasThreshold() const;
    void enter(Phase phase);
    // Back from a task or a review: measuring a video chosen meanwhile, else idle.
    void settle();
    void showControls();
    void disableWhileRunning();
    // Runs `task` on the background thread with the job's stop flag; its progress and then
    // its completion reach the main thread in order.
    void startTask(Task task);
    void switchMode(ScanMode mode);
    void showReviewedKnob();
    void showStatus();
    void append(const std::string& message) { status_.append(message); }
    void refuse();
    bool checkAllFields(bool setRed);
    void setScanToEnd(bool on);
    void rateChanged();
    void videoStartMoved();
    void followVideoEnd();
    void setEndFromVideo();
    void showField(TimecodeField f, const DisplayForm& form);
    void startRun();
    void completeRun(ScanResult result);
    void completeCompare(CompareReport report);
    void earlierVersionMeasured(std::uint64_t serial, Result<VideoProbe> probe);
    void startComparison(const std::filesystem::path& oldVideo, const std::optional<std::filesystem::path>& cue, bool dropRemoved);
    void openReview(ScanResult result);
    // The review's session file: started as a review opens, written again after each edit.
    void startSession();
    void sessionChanged();
    void spotted();
    // Discarded cuts leave no session to open them again.
    void removeSession();
    void closeReview();
    void showReview();
    void settleVideoStartOfNextVideo();
    void probeFinished(std::uint64_t serial, const std::filesystem::path& file, Result<VideoProbe> probe,
                       std::optional<BurntInWindow> burntIn);
    std::optional<std::string> videoTimecode() const;
    FieldState& field(TimecodeField f) { return fields_[static_cast<int>(f)]; }

    View& view_;
    MainQueue& mainQueue_;

    // What is under way, and the work of each phase: the background thread and its stop flag,
    // the probes awaited, the cuts under review.
    Phase phase_ = Phase::Idle;
    std::thread worker_;
    std::atomic<bool> abortFlag_{false};
    // Each probe has a serial; an outcome other than the awaited one is stale.
    std::uint64_t probeSerial_ = 0;
    std::optional<std::uint64_t> awaitedProbe_;  // the chosen video's
    std::optional<EarlierVersionWait> earlier_;
    BackgroundProbe probe_{mainQueue_};
    std::optional<Review> review_;
    // Where the review is kept, what it remembers of its video, and its signal file's stamp.
    struct KeptSession {
        std::filesystem::path file;
        VideoMark video;
        std::optional<SignalStamp> signal;  // none until the signal file is written
        bool failing = false;               // the last save failed, and the console said so
    };
    std::optional<KeptSession> session_;
    ThumbnailQueue thumbnails_;

    // What the user chose and typed.
    std::optional<ChosenVideo> video_;
    std::optional<std::filesystem::path> folder_;
    std::optional<std::filesystem::path> comparedVersion_, comparing_;
    FrameRateContext rate_;
    ScanMode mode_ = ScanMode::CompareFrames;
    std::string nameText_;
    std::string sensitivityText_;
    // What the field held for the other knob: the frame comparison's sensitivity while shots are
    // detected, and the other way round.
    std::string otherKnobText_;
    // The sensitivity field on outside a review: set by the mode buttons, off from a run's
    // acceptance to its end.
    bool knobOn_ = true;
    std::string ignoreText_;
    std::int32_t minShotFrames_ = ShotSettings{}.minShotFrames;
    bool markTransitions_ = false;
    MarkerNames markerNames_ = MarkerNames::Plain;
    ExportChoice exports_;
    bool reviewBeforeWriting_ = false;
    FieldState fields_[4];
    bool isTCvalid_ = true;          // every field holds a label that exists at the rate
    bool scanToEnd_ = true;          // "scan to the end of the video": the end follows the video's
    bool startFollowsVideo_ = true;  // until a scan start is typed, it is the video start
    bool readsBurntIn_ = false;
    bool videoStartTyped_ = false;   // the video start is the user's, not a video's timecode

    // What the latest run request settled and its run left.
    Job job_;
    std::optional<ScanResult> lastScan_;
    std::optional<std::filesystem::path> writtenFile_;
    StatusText status_;
    std::vector<ExportFile> exportFiles_;
    SheetWriter sheetWriter_;

    // Tasks a scan posts hold this weakly, so none touches a controller that is gone.
    std::shared_ptr<RootController*> self_;
};

}  // namespace kestrin
