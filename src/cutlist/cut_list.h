#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "scan/scan_job.h"
#include "scan/scan_mode.h"
#include "scan/scan_result.h"
#include "scan/shot_detector.h"

namespace kestrin {

// The cuts of one scan as a person reviews them before they reach the timeline: derived from
// the scan's kept signal at a threshold (again at once when the threshold moves), then ticked,
// unticked, nudged, added and removed by hand. Frames count from the scan start, as the cuts of
// a scan do. Plain data; the window draws it and forwards the user's edits.
class CutList {
public:
    struct Entry {
        std::int64_t frame = 0;
        bool ticked = true;
        bool manual = false;  // added or nudged by hand: kept whatever the threshold

        bool operator==(const Entry&) const = default;
    };

    // `firstFrame` is the scan start's frame in the video; `timing` places frames in time where
    // the signal holds no times of its own (the key-frame scan's).
    CutList(ScanMode mode, ScanResult result, std::int32_t threshold, const VideoTiming& timing, std::int64_t firstFrame);

    ScanMode mode() const { return mode_; }
    // Frames the scan examined: the stretch the cuts can lie in.
    std::int64_t frameCount() const { return frameCount_; }
    std::int64_t firstFrame() const { return firstFrame_; }
    const std::vector<Entry>& entries() const { return entries_; }

    // The per-frame value the strip plots, against the threshold: a frame whose value is above
    // the threshold is a cut (the shot detector's flash and shortest-shot rules aside). Frame
    // comparison: the largest of the three averages' jumps since the previous frame; shot
    // detection: the cut strength. Empty for the key-frame scan, which has no threshold.
    const std::vector<float>& values() const { return values_; }
    bool hasThreshold() const { return mode_ != ScanMode::SeekKeyFrames; }
    std::int32_t threshold() const { return threshold_; }
    // Key-frame scan: the key frames passed (frames after the scan start) and the cadence.
    const std::vector<std::int64_t>& keyFrames() const { return result_.signal.keyFrames; }
    std::int64_t keyFrameInterval() const { return result_.signal.keyFrameInterval; }
    // What the scan kept of every frame, and the video's clock it counts by.
    const ScanSignal& signal() const { return result_.signal; }
    const VideoTiming& timing() const { return timing_; }
    // The scan the list is derived from, as it was given.
    const ScanResult& scan() const { return result_; }

    // The detector's cuts again at another threshold; cuts made by hand stay, and so does what
    // was unticked or removed at a frame that is still a cut.
    void setThreshold(std::int32_t threshold);
    void setTicked(std::size_t index, bool ticked);
    // Moves a cut by `delta` frames; false (and nothing moved) when it would leave the stretch or
    // land on another cut.
    bool nudge(std::size_t index, std::int64_t delta);
    // A cut at `frame`; false when there is one already or the frame lies outside the stretch.
    bool add(std::int64_t frame);
    void remove(std::size_t index);

    // What the hand has done to the list, to be kept and given back to a list made again from
    // the same scan: the cuts as they stand, the threshold, and the detector's cuts unticked or
    // removed (by frame), which a new threshold must still honour.
    struct Edits {
        std::int32_t threshold = 0;
        std::vector<Entry> entries;
        std::set<std::int64_t> unticked;
        std::set<std::int64_t> removed;

        bool operator==(const Edits&) const = default;
    };
    Edits edits() const { return {threshold_, entries_, unticked_, removed_}; }
    // False, and nothing changed, when a cut lies outside the stretch or two share a frame.
    bool restore(const Edits& edits);

    // Shot detection: the dissolves and fades among the detector's cuts at the present
    // threshold, a kind of their own, never cuts; and the frames above the threshold that a rule
    // kept from cutting, with the rule. Empty for the other modes.
    const std::vector<Transition>& transitions() const { return transitions_; }
    const std::vector<ShotSuppression>& suppressed() const { return suppressed_; }

    // The ticked cuts, in order, as the marker file takes them.
    std::vector<Cut> tickedCuts() const;
    // Presentation time of a frame of the stretch, in the video's time units.
    std::int64_t timeOf(std::int64_t frame) const;

private:
    void derive();
    bool inStretch(std::int64_t frame) const;

    ScanMode mode_;
    ScanResult result_;
    std::int32_t threshold_;
    VideoTiming timing_;
    std::int64_t firstFrame_;
    std::int64_t frameCount_ = 0;
    std::vector<float> values_;
    std::vector<Entry> entries_;
    std::vector<Transition> transitions_;
    std::vector<ShotSuppression> suppressed_;
    std::set<std::int64_t> unticked_;  // detector cuts the user unticked, by frame
    std::set<std::int64_t> removed_;   // detector cuts the user removed, by frame
};

}  // namespace kestrin
