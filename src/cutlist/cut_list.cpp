/*
 * Turns a scan's result into an editable list of cuts. The detector's cuts are computed from the
 * kept signal at the current threshold and merged with the hand edits, which live partly in the
 * entries themselves and partly in two sets of frame numbers, the unticked and the removed. Each
 * threshold change throws away the detector's entries and builds them again, so an edit to one of
 * them lasts only through those sets. Key-frame scans skip this rebuilding and keep the list taken
 * from the scan.
 */
#include "cutlist/cut_list.h"

#include <algorithm>
#include <cstdlib>

#include "scan/compare_rule.h"
#include "scan/detect_shots.h"

namespace kestrin {
namespace {

// The largest jump of the three averages, the quantity the comparison holds against the
// sensitivity; the first frame is compared with averages of 0, as in the scan.
std::vector<float> largestJumps(const ScanSignal& signal) {
    // Averages of {10, 20, 30} followed by {12, 15, 30} give 30 for the first frame, measured from
    // zero, and 5 for the second, from the fall of 20 to 15.
    std::vector<float> values(signal.averages.size());
    std::array<std::uint8_t, 3> previous{0, 0, 0};
    for (std::size_t i = 0; i < signal.averages.size(); ++i) {
        const auto& a = signal.averages[i];
        int jump = 0;
        for (int c = 0; c < 3; ++c) jump = std::max(jump, std::abs(a[c] - previous[c]));
        values[i] = static_cast<float>(jump);
        previous = a;
    }
    return values;
}

}  // namespace

CutList::CutList(ScanMode mode, ScanResult result, std::int32_t threshold, const VideoTiming& timing,
                 std::int64_t firstFrame)
    : mode_(mode), result_(std::move(result)), threshold_(threshold), timing_(timing), firstFrame_(firstFrame) {
    frameCount_ = result_.examined;
    if (mode_ == ScanMode::CompareFrames) values_ = largestJumps(result_.signal);
    if (mode_ == ScanMode::DetectShots) {
        const auto strengths = shotCutStrengths(result_.signal.shots);
        values_.assign(strengths.begin(), strengths.end());
    }
    if (mode_ == ScanMode::SeekKeyFrames) {
        // Samples are numbered from 1 after the scan-start sample; the stretch reaches the last.
        frameCount_ = result_.examined + 1;
        for (const Cut& c : result_.cuts) entries_.push_back({c.frame, true, false});
    } else {
        // No edits exist yet, so this first list holds exactly the detector's cuts, all ticked.
        derive();
    }
}

void CutList::derive() {
    std::vector<std::int64_t> detected;
    if (mode_ == ScanMode::CompareFrames) {
        for (const Cut& c : compareCuts(result_.signal, threshold_)) detected.push_back(c.frame);
    }
    if (mode_ == ScanMode::DetectShots) {
        const std::vector<Cut> cuts = shotCuts(result_.signal, threshold_);
        for (const Cut& c : cuts) detected.push_back(c.frame);
        // Worked out from the detector's full list, before removed frames are left out below, so
        // hand edits do not alter the transitions.
        transitions_ = shotTransitions(result_.signal, cuts);
        suppressed_ = shotSuppressions(result_.signal, threshold_);
    }
    std::vector<Entry> next;
    // Entries made by hand go in first, so that a detected cut on the same frame is dropped as
    // taken and the manual one keeps its own tick.
    for (const Entry& e : entries_) {
        if (e.manual) next.push_back(e);
    }
    for (std::int64_t frame : detected) {
        if (removed_.count(frame)) continue;
        const bool taken = std::any_of(next.begin(), next.end(), [&](const Entry& e) { return e.frame == frame; });
        if (!taken) next.push_back({frame, unticked_.count(frame) == 0, false});
    }
    std::sort(next.begin(), next.end(), [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    entries_ = std::move(next);
}

void CutList::setThreshold(std::int32_t threshold) {
    threshold_ = threshold;
    // A key-frame list must not reach derive(), which detects nothing in that mode and would drop
    // every entry not made by hand.
    if (mode_ != ScanMode::SeekKeyFrames) derive();
}

void CutList::setTicked(std::size_t index, bool ticked) {
    if (index >= entries_.size()) return;
    Entry& e = entries_[index];
    e.ticked = ticked;
    // A manual entry carries its tick through derive() itself; a detector's entry is made anew
    // there and needs the set.
    if (!e.manual) {
        if (ticked) {
            unticked_.erase(e.frame);
        } else {
            unticked_.insert(e.frame);
        }
    }
}

bool CutList::inStretch(std::int64_t frame) const { return frame >= 0 && frame < frameCount_; }

// A delta of 0 also returns false, because the cut finds itself on the target frame. Moving a
// detector's cut from 100 by 2 bars 100 in removed_ and leaves a manual entry at 102 with its tick
// unchanged. Sorting may give the cut another index when it passes a neighbour.
bool CutList::nudge(std::size_t index, std::int64_t delta) {
    if (index >= entries_.size()) return false;
    const std::int64_t to = entries_[index].frame + delta;
    if (!inStretch(to)) return false;
    if (std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.frame == to; })) return false;
    Entry moved = entries_[index];
    // The detector's cut is gone from where it was; whatever the threshold, it now lies here.
    if (!moved.manual) removed_.insert(moved.frame);
    moved.frame = to;
    moved.manual = true;
    entries_[index] = moved;
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    return true;
}

bool CutList::add(std::int64_t frame) {
    if (!inStretch(frame)) return false;
    if (std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.frame == frame; })) return false;
    // Lifts the bar an earlier removal or nudge put on this frame, so derive() may use a detected
    // cut here again.
    removed_.erase(frame);
    entries_.push_back({frame, true, true});
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    return true;
}

void CutList::remove(std::size_t index) {
    if (index >= entries_.size()) return;
    if (!entries_[index].manual) removed_.insert(entries_[index].frame);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

bool CutList::restore(const Edits& edits) {
    // Every entry is checked before any member is assigned, which is what leaves the list
    // untouched on failure.
    std::set<std::int64_t> frames;
    for (const Entry& e : edits.entries) {
        if (!inStretch(e.frame) || !frames.insert(e.frame).second) return false;
    }
    threshold_ = edits.threshold;
    unticked_ = edits.unticked;
    removed_ = edits.removed;
    entries_ = edits.entries;
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    // The detector's cuts come again from the signal by the same rule, so the transitions and the
    // kept list agree with the threshold; the key-frame scan's list is the one kept.
    if (mode_ != ScanMode::SeekKeyFrames) derive();
    return true;
}

std::vector<Cut> CutList::tickedCuts() const {
    std::vector<Cut> cuts;
    for (const Entry& e : entries_) {
        if (e.ticked) cuts.push_back({e.frame, timeOf(e.frame)});
    }
    return cuts;
}

std::int64_t CutList::timeOf(std::int64_t frame) const {
    const auto& times = result_.signal.times;
    if (frame >= 0 && static_cast<std::size_t>(frame) < times.size()) return times[static_cast<std::size_t>(frame)];
    // With firstFrame_ 100 and a codecFrameFactor of 1001, frame 5 lies at 105 * 1001 = 105105.
    return (firstFrame_ + frame) * timing_.codecFrameFactor;
}

}  // namespace kestrin
