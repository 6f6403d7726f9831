#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "report/error.h"
#include "scan/shot_detector.h"
#include "scan/two_pop.h"

namespace kestrin {

enum class ScanEnd { Finished, Aborted, Failed };

// A cut: the first frame of a new shot, `frame` of the video's frames after the scan start,
// presented at `time` units of the video's grid after its first frame.
struct Cut {
    std::int64_t frame = 0;
    std::int64_t time = 0;

    bool operator==(const Cut&) const = default;
};

// What a scan saw of each frame, kept so the cuts can be derived again at another threshold,
// plotted and checked without decoding anything again: a dozen bytes a frame.
struct ScanSignal {
    std::vector<std::int64_t> times;                    // of every examined frame, track units
    std::vector<std::array<std::uint8_t, 3>> averages;  // compare frames: R, G, B of every examined frame
    std::vector<std::int64_t> keyFrames;  // seek keyframes: the key frames passed, as samples after the scan start
    std::int64_t keyFrameInterval = 0;    // seek keyframes: the regular interval the survey measured
    std::vector<ShotSignal> shots;        // detect shots: what the scorer saw of every examined frame
    std::int32_t minShotFrames = ShotSettings{}.minShotFrames;  // detect shots: the shortest shot asked for
};

// Frames missing from the file before `at`, as a gap among its times of even steps shows.
struct DroppedFrames {
    Cut at;
    std::int64_t missing = 0;
    bool operator==(const DroppedFrames&) const = default;
};

// What the picture's own frames say of its sync: frames that repeat the one before in a moving
// picture, and gaps in its times.
// A repeated frame whose burnt-in label is the one the frame before shows, as it reads.
struct RepeatedLabel {
    std::int64_t frame = 0;  // as in `repeated`
    std::string label;
    bool operator==(const RepeatedLabel&) const = default;
};

// A burnt-in label that does not count on by one where the picture moves on: shown again, or
// skipping labels (a frame dropped and the rest closed up), as read on it and the frame before.
struct LabelJump {
    Cut at;
    std::string before, label;
    std::int64_t step = 0;  // labels from the one before: 0 shown again, 2 one skipped, ...
    bool operator==(const LabelJump&) const = default;
};

// The figure a burnt-in label's last digit showed on every frame of the scan (kUnclearDigit
// where it could not be told), with the frames' times.
struct FollowedDigits {
    std::vector<std::uint8_t> digits;
    std::vector<std::int64_t> times;
    std::vector<bool> samePicture;  // within the decoder's noise of the frame before
};

struct PictureRepeats {
    std::vector<Cut> repeated;
    std::vector<DroppedFrames> dropped;
    std::vector<RepeatedLabel> labelsShownTwice;  // where a burnt-in window was read
    std::vector<LabelJump> labelJumps;            // where a burnt-in window was followed
    std::int64_t labelPlacesRead = 0;  // places the window was read at after the scan
    // The first place not read when there were more places to read than are read.
    std::optional<Cut> labelsUnreadFrom;
    std::optional<FollowedDigits> followed;  // until the labels are read
};

struct ScanResult {
    ScanEnd end = ScanEnd::Finished;
    Status status;  // ok unless it failed, then why; `fail` sets both
    std::vector<Cut> cuts;
    std::int64_t examined = 0;     // frames (samples) examined
    // The frames (samples) a whole scan examines: to the scan end, or to the video's end as the
    // probe measured it when the scan end lies beyond.
    std::int64_t expected = 0;
    // Finished, but the file gave out before the scan end: it was cut short or changed since the
    // probe, or a read failed. What was found up to there is still good.
    bool endedEarly = false;
    ScanSignal signal;
    PictureRepeats repeats;  // compare frames and detect shots
    std::optional<TwoPop> twoPop;  // compare frames and detect shots: the sound's, if it has one

    void fail(Error why) {
        end = ScanEnd::Failed;
        status = std::move(why);
    }
};

}  // namespace kestrin
