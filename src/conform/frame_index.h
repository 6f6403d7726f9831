#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "conform/fingerprint.h"

namespace kestrin {

// The frames of one version, searchable for those near a given fingerprint. Two bounds rule
// out most frames before their distance is measured: the difference of the totals, and the
// differences of twelve block sums (4 by 3 blocks of cells); neither is ever more than the
// distance, so nothing within the bound is missed.
class FrameIndex {
public:
    struct Near {
        std::uint32_t distance;
        std::int64_t frame;
    };

    explicit FrameIndex(std::span<const Fingerprint> prints);

    // The frames within `bound` of `print`, nearest first (the earlier frame first at equal
    // distance), at most `most` of them, into `out`.
    void nearest(const Fingerprint& print, std::uint32_t bound, std::size_t most, std::vector<Near>& out) const;

private:
    static constexpr int kBlocks = 12;
    using Blocks = std::array<std::uint16_t, kBlocks>;
    static Blocks blocksOf(const Fingerprint& print);

    std::span<const Fingerprint> prints_;
    // Sorted by total; the blocks and frame of each entry at the same index.
    std::vector<std::uint32_t> totals_;
    std::vector<Blocks> blocks_;
    std::vector<std::int64_t> frames_;
};

}  // namespace kestrin
