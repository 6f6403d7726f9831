// Choosing the video, which probes it, and choosing the destination folder.
#include <cstdio>

#include "controller/burnt_in_report.h"
#include "controller/file_url.h"
#include "controller/frame_mapping.h"
#include "controller/messages.h"
#include "controller/root_controller.h"

namespace kestrin {
namespace {

std::string format(const char* pattern, long long a, int b, double c) {
    char buf[256];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

// The frame-rate row a nominal rate stands for, as five independent tests: the later ones
// win, and 25.5 and 24.5 exactly match none. 29.97 is taken for drop-frame.
std::optional<std::size_t> rowForNominalRate(float r) {
    const double wide = r;
    std::optional<std::size_t> row;
    if (wide > 29.985) row = 0;
    if (r > 25.5f && wide < 29.985) row = 2;
    if (r < 25.5f && r > 24.5f) row = 3;
    if (r < 24.5f && wide > 23.988) row = 4;
    if (wide < 23.988) row = 5;
    return row;
}

// A rate twice a timecode's takes the rate its own timecode uses; the others, the tests above.
std::optional<std::size_t> rowForVideoRate(FrameRateFraction rate) {
    struct Doubled {
        FrameRateFraction rate;
        std::size_t row;
    };
    static constexpr Doubled doubled[] = {
        {{50, 1}, 3}, {{60000, 1001}, kDropFrameRow}, {{60, 1}, 0}, {{48, 1}, 4}, {{48000, 1001}, 5}};
    for (const auto& d : doubled) {
        if (reduced(rate) == d.rate) return d.row;
    }
    return rowForNominalRate(static_cast<float>(rate.value()));
}

}  // namespace

std::optional<std::size_t> RootController::videoRateRow() const {
    return video_ ? rowForVideoRate(video_->timing.rate) : std::nullopt;
}

void RootController::folderChosen(const std::filesystem::path& folder) {
    folder_ = folder;
    append(msg::kFolderPath);
    append(fileUrlString(folder, true));
    append("\n");
    showStatus();
    view_.showChoices(videoFile(), folder_);
}

void RootController::videoChosen(const std::filesystem::path& file) {
    // The cuts under review are of the video chosen: another waits until they are written.
    if (!may(Intent::ChooseVideo)) return;
    // A comparison was of the video chosen then.
    comparedVersion_.reset();
    append(msg::kVideoFilePath);
    append(fileUrlString(file, false));
    append("\n");
    showStatus();

    // Measured off the main thread, so a slow or stalled disk never freezes the front; the job
    // controls wait for it. A later choice makes this one's outcome stale.
    const std::uint64_t serial = ++probeSerial_;
    awaitedProbe_ = serial;
    if (phase_ == Phase::Idle) enter(Phase::Probing);
    if (readsBurntIn_) {
        probe_.startWithBurntIn(file, [this, owner = std::weak_ptr<RootController*>(self_), serial, file](
                                          Result<VideoProbe> probe, std::optional<BurntInWindow> window) {
            if (owner.lock()) probeFinished(serial, file, std::move(probe), std::move(window));
        });
        return;
    }
    probe_.start(file, [this, owner = std::weak_ptr<RootController*>(self_), serial, file](Result<VideoProbe> probe) {
        if (owner.lock()) probeFinished(serial, file, std::move(probe), std::nullopt);
    });
}

void RootController::probeFinished(std::uint64_t serial, const std::filesystem::path& file, Result<VideoProbe> probe,
                                   std::optional<BurntInWindow> burntIn) {
    if (awaitedProbe_ != serial) return;
    awaitedProbe_.reset();
    if (phase_ == Phase::Probing) enter(Phase::Idle);
    if (!probe || probe->grid.frameDuration <= 0 || probe->grid.timeScale <= 0) {
        // Nothing to measure the video by: leave the job without one, so Run asks for a video.
        video_.reset();
        append(msg::kNoVideoTrack);
        append((probe ? std::string(msg::kNoUsableTiming) : probe.error().detail) + "\n");
        showStatus();
        view_.showChoices(videoFile(), folder_);
        view_.showFileTimecode(std::nullopt);
        showControls();
        return;
    }
    const bool followsAnother = video_.has_value();
    ChosenVideo chosen{file, std::move(*probe), {}, std::move(burntIn)};
    chosen.timing = videoTimingOf(chosen.probe);
    video_ = std::move(chosen);
    const VideoTiming& timing = video_->timing;
    if (const auto row = rowForVideoRate(timing.rate)) {
        rate_.setFrameRateContext(static_cast<std::int64_t>(*row));
        view_.showRate(*row);
    }
    isTCvalid_ = checkAllFields(true);
    append(format(msg::kFrameDuration, timing.codecFrameFactor, timing.timeScale, timing.rate.value()));
    showStatus();

    const DisplayForm length = Timecode::tcToString(distanceToTC(lengthOnTimecode(timing, rate_.rate())));
    char line[128];
    std::snprintf(line, sizeof line, msg::kVideoLength, length.text.c_str());
    append(line);
    // The file's own timecode is told, never typed in by itself: the fields hold what was typed.
    if (const auto& tc = video_->probe.timecode) {
        std::snprintf(line, sizeof line, msg::kFileTimecode, tc->label.c_str(), tc->dropFrame ? msg::kFileTimecodeDropFrame : "");
        append(line);
    }
    append(burntInLine(*video_));
    append(timecodeDisagreement(*video_, std::nullopt));
    if (followsAnother) settleVideoStartOfNextVideo();
    showStatus();
    view_.showChoices(videoFile(), folder_);
    view_.showFileTimecode(videoTimecode());
    // A new video has a new end.
    followVideoEnd();
    showControls();
}

void RootController::useVideoTimecodePressed() {
    if (!may(Intent::Timecode)) return;
    const auto label = videoTimecode();
    if (!label) {
        append(video_ ? msg::kNoFileTimecode : msg::kSelectVideoFirst);
        showStatus();
        return;
    }
    controlTextDidChange(TimecodeField::VideoStart, *label);
    controlTextDidEndEditing();
    videoStartTyped_ = false;  // the video's, not the user's
}

void RootController::useBurntInTimecodePressed() {
    if (!may(Intent::Timecode)) return;
    const auto label = video_ ? burntInVideoStart(*video_) : std::nullopt;
    if (!label) {
        append(video_ ? msg::kNoBurntInTimecode : msg::kSelectVideoFirst);
        showStatus();
        return;
    }
    controlTextDidChange(TimecodeField::VideoStart, *label);
    controlTextDidEndEditing();
    videoStartTyped_ = false;
}

// The file's own timecode, else the burnt-in one when its readings agree.
std::optional<std::string> RootController::videoTimecode() const {
    if (!video_) return std::nullopt;
    if (video_->probe.timecode) return video_->probe.timecode->label;
    return burntInVideoStart(*video_);
}

// A video without a timecode of its own that follows another: a video start the user typed
// stays, one that came with the earlier video's timecode does not; the console says which.
void RootController::settleVideoStartOfNextVideo() {
    const Timecode& start = field(TimecodeField::VideoStart).timecode;
    if (videoTimecode() || Timecode::tcToString(start).text == Timecode::tcToString(Timecode()).text) return;
    char line[160];
    if (videoStartTyped_) {
        std::snprintf(line, sizeof line, msg::kVideoStartKept, Timecode::tcToString(start).text.c_str());
        append(line);
        return;
    }
    clearPressed(TimecodeField::VideoStart);
    controlTextDidEndEditing();
    std::snprintf(line, sizeof line, msg::kVideoStartCleared, Timecode::tcToString(field(TimecodeField::VideoStart).timecode).text.c_str());
    append(line);
}

}  // namespace kestrin
