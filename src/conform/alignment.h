#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "conform/fingerprint.h"

namespace kestrin {

// A run of consecutive frames of the new version: the same picture as as many consecutive
// frames of the old version from `oldStart`, or, without one, matching nothing there.
struct Stretch {
    std::int64_t newStart = 0;
    std::int64_t length = 0;
    std::optional<std::int64_t> oldStart;

    std::int64_t newEnd() const { return newStart + length; }
    bool operator==(const Stretch&) const = default;
};

// What the alignment weighs, in fingerprint distance (Fingerprint::kCells * kLevel is one
// level on every cell).
struct AlignmentCosts {
    static constexpr std::uint32_t kOneLevel = Fingerprint::kCells * Fingerprint::kLevel;

    // A new frame is looked up among the old frames within this distance; re-encoding at
    // another size and a low bitrate moves a frame by less than a level.
    std::uint32_t near = 3 * kOneLevel;
    // The cost of a new frame that matches nothing, and the most a mismatched frame costs.
    std::uint32_t unmatched = 3 * kOneLevel;
    std::uint32_t mismatchCap = 12 * kOneLevel;
    // Leaving one run for another: what keeps noise from cutting a stretch in pieces.
    std::uint32_t jump = 6 * kOneLevel;
    std::size_t nearest = 16;  // old frames the index offers for a frame it is asked about
    // The index is asked about every 4th new frame; the frames between are offered the diagonals
    // found on either side, so that no stretch of 4 frames or more goes unfound, and its first
    // frame is found exactly.
    std::int64_t lookupEvery = 4;
    std::size_t beam = 48;  // runs followed at once
};

// Which stretches of the new version are which stretches of the old one, covering the new
// version from its first frame to its last, in order. A dynamic programme over the new frames
// whose states are the diagonals (old frame less new frame) plus "matches nothing": each frame
// either continues the diagonal of the frame before or jumps, at a cost, to any diagonal that
// the frame index offers for it, so moved stretches are found as readily as kept ones. The path
// of least total distance is taken; its jumps fall on the frames where the pictures part,
// exact to the frame wherever neighbouring frames differ.
std::vector<Stretch> alignVersions(std::span<const Fingerprint> oldPrints, std::span<const Fingerprint> newPrints,
                                   const AlignmentCosts& costs = {});

}  // namespace kestrin
