/*
 * Keeps the user's flags and spotted marks in step with a cut list being edited, and turns the
 * ticked cuts into hits. Callers name a cut by its index, but the flags are stored by frame, so
 * each flag edit first looks up the entry's frame. Nudges and removals that go straight to the cut
 * list would leave the flags behind; the ones here carry them along. Hits and split positions are
 * worked out afresh from the list on each call.
 */
#include "controller/review.h"

#include "report/status_text.h"
#include "timecode/tc_distance.h"

namespace kestrin {

std::string Review::sessionTimecode(std::int64_t frame) const {
    // The session timecode of a frame: its distance from the session start, counted on from the
    // session's own label.
    const rateStructure& rate = FrameRateTable[job_.rateRow];
    StatusText unused;
    const std::int32_t session = calculateTCdistance(Timecode(), job_.sessionStart, rate, unused);
    // Widened before the first addition, so the sum is not done in 32 bits.
    const std::int64_t count =
        static_cast<std::int64_t>(session) + job_.distanceFromSessionToVideo + job_.scan.distanceFromVideoToStart + frame;
    return Timecode::tcToString(distanceToTC(count, rate, unused)).text;
}

bool Review::important(std::size_t index) const {
    return index < cuts_.entries().size() && important_.contains(cuts_.entries()[index].frame);
}

void Review::toggleImportant(std::size_t index) {
    if (index >= cuts_.entries().size()) return;
    const std::int64_t frame = cuts_.entries()[index].frame;
    // erase returns how many it removed: zero means the cut had no flag, so it gets one.
    if (!important_.erase(frame)) important_.insert(frame);
}

bool Review::splitsAt(std::size_t index) const {
    return index < cuts_.entries().size() && splits_.contains(cuts_.entries()[index].frame);
}

void Review::toggleSplit(std::size_t index) {
    if (index >= cuts_.entries().size()) return;
    const std::int64_t frame = cuts_.entries()[index].frame;
    if (!splits_.erase(frame)) splits_.insert(frame);
}

bool Review::nudge(std::size_t index, std::int64_t delta) {
    if (index >= cuts_.entries().size()) return false;
    // Read before the nudge, since the entry holds another frame afterwards and the old flag could
    // not be found.
    const std::int64_t from = cuts_.entries()[index].frame;
    if (!cuts_.nudge(index, delta)) return false;
    for (std::set<std::int64_t>* flags : {&important_, &splits_}) {
        // A flagged cut at 120 nudged by -2 loses the flag at 120 and gets it at 118; an unflagged
        // one gains none.
        if (flags->erase(from)) flags->insert(from + delta);
    }
    return true;
}

void Review::remove(std::size_t index) {
    if (index >= cuts_.entries().size()) return;
    // The flags go first, while the index still names this cut.
    important_.erase(cuts_.entries()[index].frame);
    splits_.erase(cuts_.entries()[index].frame);
    cuts_.remove(index);
}

std::optional<std::size_t> Review::dropHit(std::int64_t frame) {
    if (frame < 0 || frame >= cuts_.frameCount()) return std::nullopt;
    return spotting_.dropHit(frame);
}

std::optional<std::size_t> Review::markCueIn(std::int64_t frame) {
    if (frame < 0 || frame >= cuts_.frameCount()) return std::nullopt;
    return spotting_.markIn(frame);
}

std::optional<std::size_t> Review::markCueOut(std::int64_t frame) {
    if (frame < 0 || frame >= cuts_.frameCount()) return std::nullopt;
    return spotting_.markOut(frame);
}

void Review::restoreFlags(const std::set<std::int64_t>& important, const std::set<std::int64_t>& splits) {
    std::set<std::int64_t> cuts;
    for (const CutList::Entry& e : cuts_.entries()) cuts.insert(e.frame);
    const auto onCuts = [&](const std::set<std::int64_t>& flags) {
        std::set<std::int64_t> kept;
        for (std::int64_t f : flags) {
            if (cuts.contains(f)) kept.insert(f);
        }
        return kept;
    };
    important_ = onCuts(important);
    splits_ = onCuts(splits);
}

std::int64_t Review::scanStartSessionFrame() const {
    return job_.distanceFromSessionToVideo + job_.scan.distanceFromVideoToStart;
}

std::vector<Hit> Review::hits(std::vector<std::size_t>* entryOfHit) const {
    std::vector<Hit> out;
    if (entryOfHit) entryOfHit->clear();
    const auto& all = cuts_.entries();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!all[i].ticked) continue;
        out.push_back({scanStartSessionFrame() + all[i].frame, important_.contains(all[i].frame)});
        if (entryOfHit) entryOfHit->push_back(i);
    }
    return out;
}

std::vector<std::size_t> Review::splitHits() const {
    std::vector<std::size_t> out;
    std::size_t hit = 0;
    for (const CutList::Entry& e : cuts_.entries()) {
        if (!e.ticked) continue;
        // The index counts ticked cuts only. With cuts at 10, 20 (unticked), 30 and 40 and splits
        // on 10, 20 and 40, the result is just 2, the hit at 40.
        if (hit > 0 && splits_.contains(e.frame)) out.push_back(hit);
        ++hit;
    }
    return out;
}

}  // namespace kestrin
