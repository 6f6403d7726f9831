#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "conform/fingerprint.h"

namespace kestrin {

// The frames of one version, searchable for those within a fixed distance of a fingerprint.
// Each frame is summed into 12 blocks (4 by 3 blocks of cells); the blocks' differences never
// add up to more than the distance. The blocks fall into three rows of four, and a frame within
// the distance is within a third of it on at least one row, so each row keeps a grid of its
// four sums, a third of the distance wide: a search looks into the few grid cells that reach
// that near on each row, and measures only the frames it finds there.
class FrameIndex {
public:
    struct Near {
        std::uint32_t distance;
        std::int64_t frame;
    };

    FrameIndex(std::span<const Fingerprint> prints, std::uint32_t bound);

    // The frames within the bound of `print`, nearest first (the earlier frame first at equal
    // distance), at most `most` of them, into `out`. Not for two threads at once.
    void nearest(const Fingerprint& print, std::size_t most, std::vector<Near>& out);

private:
    static constexpr int kBlocks = 12, kRows = 3, kPerRow = 4;
    // Padded to 16 with zeros, so that the bound is a few wide instructions.
    using Blocks = std::array<std::uint16_t, 16>;
    static std::uint32_t blockDistance(const Blocks& a, const Blocks& b);
    static Blocks blocksOf(const Fingerprint& print);
    std::uint64_t cellKey(const Blocks& b, int row, const std::array<int, kPerRow>& step) const;

    // One row's grid: the occupied cells in an open-addressed table, each holding where its
    // frames lie in `frames`.
    struct Slot {
        std::uint64_t key = kNoCell;
        std::uint32_t begin = 0, end = 0;
    };
    struct Grid {
        std::vector<Slot> slots;  // a power of two of them, at most half full
        std::vector<std::uint32_t> frames;
        std::vector<Blocks> blocks;  // of each of `frames`, beside it for the search's sake
        const Slot* find(std::uint64_t key) const;
    };
    static constexpr std::uint64_t kNoCell = ~std::uint64_t{0};  // no cell has every bit set

    std::span<const Fingerprint> prints_;
    std::uint32_t bound_, rowBound_, width_;
    std::array<Grid, kRows> grids_;
    std::vector<std::uint32_t> seen_;  // the search that last met each frame
    std::uint32_t search_ = 0;
};

}  // namespace kestrin
