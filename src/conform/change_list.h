#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "conform/alignment.h"

namespace kestrin {

enum class ChangeKind {
    Kept,      // the whole shot, in its order, perhaps at another place
    Trimmed,   // in its order, frames gone at its head, its tail or both
    Moved,     // out of its order among the shots around it
    Removed,   // nowhere in the new version
    Inserted,  // new frames that match nothing in the old version
};

// One line of the change list. Frames count from each version's first frame; "out" is the
// frame after the last, as in an edit list. An old shot that appears in several pieces has a
// line for each, every one naming the shot.
struct Change {
    ChangeKind kind = ChangeKind::Kept;
    std::int64_t shot = 0;                 // the old shot, from 1; 0 for inserted frames
    std::int64_t oldIn = 0, oldOut = 0;    // the old frames shown (removed: the whole shot)
    std::int64_t newIn = 0, newOut = 0;    // where they are now (removed: in == out, where it was)
    std::int64_t offset = 0;               // newIn - oldIn: how much later the picture now comes
    std::int64_t head = 0, tail = 0;       // frames of the shot gone before and after this piece

    bool operator==(const Change&) const = default;
};

struct ChangeList {
    std::vector<Change> changes;  // in the order of the new version; a removed shot where it was
    std::int64_t oldLength = 0, newLength = 0;

    std::int64_t lengthChange() const { return newLength - oldLength; }
};

// The change list of an alignment, shot by shot. `oldCuts` are the first frames of the old
// version's shots after its first (ascending, as decideShotCuts gives them). A piece is moved
// when it falls outside the longest (in frames) run of pieces that keeps the old order.
ChangeList changeListOf(std::span<const Stretch> stretches, std::span<const std::int64_t> oldCuts,
                        std::int64_t oldLength, std::int64_t newLength);

}  // namespace kestrin
