/*
 * Keeps hits sorted by frame and cues by their in while both are edited. Hits are placed by binary
 * search; a cue whose in is set or moved goes through placeCue, which also renumbers the list. The
 * indexes returned are places in the sorted vectors, so a later insert or removal can leave them
 * pointing at another entry. The hit counter only rises, and removing a hit leaves it alone.
 */
#include "cutlist/spotting.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace kestrin {
namespace {

constexpr std::string_view kHitPrefix = "Hit ";

// N of a name "Hit N", or 0 for any other name.
int hitNumberOf(const std::string& name) {
    if (name.size() <= kHitPrefix.size() || name.compare(0, kHitPrefix.size(), kHitPrefix) != 0) return 0;
    int n = 0;
    const char* first = name.data() + kHitPrefix.size();
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(first, last, n);
    // The whole rest must be one positive number that fits an int: "Hit 12" gives 12, while "Hit
    // 12b" and "Hit 0" give 0.
    return error == std::errc() && end == last && n > 0 ? n : 0;
}

bool byFrame(const SpotHit& a, const SpotHit& b) { return a.frame < b.frame; }
bool byIn(const Cue& a, const Cue& b) { return a.in < b.in; }

}  // namespace

std::string cueNumber(int reel, int sequence) { return std::to_string(reel) + "M" + std::to_string(sequence); }

Spotting::Spotting(int reel, std::vector<SpotHit> hits, std::vector<Cue> cues)
    : reel_(reel), hits_(std::move(hits)), cues_(std::move(cues)) {
    // Stable sorts, so entries on the same frame stay in the order they were handed in.
    std::stable_sort(hits_.begin(), hits_.end(), byFrame);
    std::stable_sort(cues_.begin(), cues_.end(), byIn);
    // Overwrites whatever sequence numbers the given cues carried.
    renumber();
    for (const SpotHit& h : hits_) lastHitNumber_ = std::max(lastHitNumber_, hitNumberOf(h.name));
}

bool Spotting::setReel(int reel) {
    if (reel < 1) return false;
    reel_ = reel;
    return true;
}

std::optional<std::size_t> Spotting::dropHit(std::int64_t frame) {
    // The first hit not earlier than `frame`: it shows a duplicate and is also the place to
    // insert.
    const auto at = std::lower_bound(hits_.begin(), hits_.end(), SpotHit{frame, {}}, byFrame);
    // A second press on the same frame would stack a marker on the first.
    if (at != hits_.end() && at->frame == frame) return std::nullopt;
    const auto placed = hits_.insert(at, SpotHit{frame, std::string(kHitPrefix) + std::to_string(++lastHitNumber_)});
    return static_cast<std::size_t>(placed - hits_.begin());
}

bool Spotting::renameHit(std::size_t index, std::string name) {
    if (index >= hits_.size() || name.empty()) return false;
    // A hit renamed "Hit 9" by hand: the next new one is "Hit 10", never a second "Hit 9".
    lastHitNumber_ = std::max(lastHitNumber_, hitNumberOf(name));
    hits_[index].name = std::move(name);
    return true;
}

bool Spotting::removeHit(std::size_t index) {
    if (index >= hits_.size()) return false;
    hits_.erase(hits_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::optional<std::size_t> Spotting::openCue() const {
    // The test runs before the decrement, so the unsigned index stops at 0 and an empty list is
    // skipped.
    for (std::size_t i = cues_.size(); i-- > 0;) {
        if (!cues_[i].out) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> Spotting::markIn(std::int64_t frame) {
    const std::optional<std::size_t> open = openCue();
    for (std::size_t i = 0; i < cues_.size(); ++i) {
        // With no cue open, `i != open` holds for every i, so any cue on this frame refuses the
        // mark.
        if (cues_[i].in == frame && i != open) return std::nullopt;
    }
    Cue cue;
    if (open) {
        // Taken out whole, so title, notes and number of other cues aside, only its in changes; a
        // new in set in place could break the order placeCue searches by.
        cue = std::move(cues_[*open]);
        cues_.erase(cues_.begin() + static_cast<std::ptrdiff_t>(*open));
    }
    cue.in = frame;
    return placeCue(std::move(cue));
}

std::optional<std::size_t> Spotting::markOut(std::int64_t frame) {
    std::optional<std::size_t> target = openCue();
    if (!target) {
        // No cue open: the out of the cue just played, the last to start before this frame.
        for (std::size_t i = cues_.size(); i-- > 0;) {
            if (cues_[i].in < frame) {
                target = i;
                break;
            }
        }
    }
    // An open cue is the only candidate: if `frame` is not past its in, no earlier cue is tried.
    // With closed cues at 100 and 200, an out at 150 goes to the first.
    if (!target || frame <= cues_[*target].in) return std::nullopt;
    cues_[*target].out = frame;
    return target;
}

bool Spotting::setCueTitle(std::size_t index, std::string title) {
    if (index >= cues_.size()) return false;
    cues_[index].title = std::move(title);
    return true;
}

bool Spotting::setCueNotes(std::size_t index, std::string notes) {
    if (index >= cues_.size()) return false;
    cues_[index].notes = std::move(notes);
    return true;
}

bool Spotting::removeCue(std::size_t index) {
    if (index >= cues_.size()) return false;
    cues_.erase(cues_.begin() + static_cast<std::ptrdiff_t>(index));
    renumber();
    return true;
}

std::size_t Spotting::placeCue(Cue cue) {
    // After every cue with the same in or an earlier one: a moved in keeps the order it reached.
    const auto at = std::upper_bound(cues_.begin(), cues_.end(), cue, byIn);
    const auto placed = cues_.insert(at, std::move(cue));
    const auto index = static_cast<std::size_t>(placed - cues_.begin());
    renumber();
    return index;
}

void Spotting::renumber() {
    for (std::size_t i = 0; i < cues_.size(); ++i) cues_[i].sequence = static_cast<int>(i) + 1;
}

}  // namespace kestrin
