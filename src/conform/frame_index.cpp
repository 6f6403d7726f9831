/*
 * Finds the stored frames nearest to a fingerprint without comparing it with all of them.
 * Fingerprints are summed into twelve coarse blocks, and each of the three rows of four blocks has
 * its own hash grid. If two frames lie within the bound, at least one row differs by no more than
 * a third of it, so looking around the query's cell in all three grids misses no frame within the
 * bound. Candidates are sifted by block distance, then measured in full. A search writes to the
 * index's seen marks, so two searches must not run on one index at once.
 */
#include "conform/frame_index.h"

#include <algorithm>

namespace kestrin {

std::uint32_t FrameIndex::blockDistance(const Blocks& a, const Blocks& b) {
    std::uint32_t total = 0;
    // Summing cells can only cancel differences, so this total is at most the full fingerprint
    // distance, and a frame it puts beyond the limit can be dropped unmeasured.
    for (std::size_t i = 0; i < a.size(); ++i) total += static_cast<std::uint16_t>(a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]);
    return total;
}

FrameIndex::Blocks FrameIndex::blocksOf(const Fingerprint& print) {
    // 4 columns by 3 rows of cells each: 12 cells of at most 4080, well inside 16 bits.
    Blocks b{};
    for (int r = 0; r < Fingerprint::kRows; ++r) {
        for (int c = 0; c < Fingerprint::kColumns; ++c) {
            // Row 4, column 9 falls in block (4 / 3) * 4 + 9 / 4 = 6.
            b[static_cast<std::size_t>((r / 3) * 4 + c / 4)] += print.cells[static_cast<std::size_t>(r * Fingerprint::kColumns + c)];
        }
    }
    return b;
}

// The grid cell of a row's four sums, moved by `step` (-1, 0 or 1) on each; 16 bits each.
std::uint64_t FrameIndex::cellKey(const Blocks& b, int row, const std::array<int, kPerRow>& step) const {
    std::uint64_t key = 0;
    for (int i = 0; i < kPerRow; ++i) {
        // A step of -1 from cell 0 would wrap to 0xffff, so the search leaves such steps out
        // before asking for a key.
        const auto cell = static_cast<std::uint64_t>(static_cast<int>(b[static_cast<std::size_t>(row * kPerRow + i)] / width_) + step[static_cast<std::size_t>(i)]);
        key |= (cell & 0xffff) << (16 * i);
    }
    return key;
}

namespace {

std::size_t slotOf(std::uint64_t key, std::size_t mask) {
    // The mask works as a remainder only while the table size is a power of two.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

const FrameIndex::Slot* FrameIndex::Grid::find(std::uint64_t key) const {
    const std::size_t mask = slots.size() - 1;
    // Probing runs on to the next slot and stops at an empty one; the constructor leaves at least
    // half the slots empty, so the loop ends.
    for (std::size_t i = slotOf(key, mask);; i = (i + 1) & mask) {
        if (slots[i].key == key) return &slots[i];
        if (slots[i].key == kNoCell) return nullptr;
    }
}

FrameIndex::FrameIndex(std::span<const Fingerprint> prints, std::uint32_t bound)
    : prints_(prints), bound_(bound), rowBound_(bound / kRows), width_(bound / kRows + 1), seen_(prints.size(), 0) {
    std::vector<Blocks> blocks;
    blocks.reserve(prints.size());
    for (const Fingerprint& p : prints) blocks.push_back(blocksOf(p));
    for (int row = 0; row < kRows; ++row) {
        std::vector<std::pair<std::uint64_t, std::uint32_t>> cells(prints.size());
        for (std::size_t f = 0; f < prints.size(); ++f) cells[f] = {cellKey(blocks[f], row, {0, 0, 0, 0}), static_cast<std::uint32_t>(f)};
        // Sorting brings the frames of one cell together, so a slot needs only the begin and end
        // of its range.
        std::sort(cells.begin(), cells.end());
        Grid& g = grids_[static_cast<std::size_t>(row)];
        std::size_t occupied = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) occupied += i == 0 || cells[i].first != cells[i - 1].first;
        // Doubles until at most half full: 3 occupied cells take 8 slots.
        std::size_t size = 2;
        while (size < 2 * occupied) size *= 2;
        g.slots.assign(size, Slot{});
        g.frames.reserve(cells.size());
        g.blocks.reserve(cells.size());
        for (std::size_t i = 0; i < cells.size();) {
            std::size_t next = i;
            for (; next < cells.size() && cells[next].first == cells[i].first; ++next) {
                g.frames.push_back(cells[next].second);
                g.blocks.push_back(blocks[cells[next].second]);
            }
            std::size_t at = slotOf(cells[i].first, size - 1);
            while (g.slots[at].key != kNoCell) at = (at + 1) & (size - 1);
            g.slots[at] = {cells[i].first, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(next)};
            i = next;
        }
    }
}

void FrameIndex::nearest(const Fingerprint& print, std::size_t most, std::vector<Near>& out) {
    out.clear();
    if (most == 0) return;
    // Each search has its own number, and a frame is seen when it carries it. When the counter
    // wraps to 0 the marks are cleared, or old ones could pass for new.
    if (++search_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        search_ = 1;
    }
    const Blocks q = blocksOf(print);
    auto closer = [](const Near& a, const Near& b) { return a.distance != b.distance ? a.distance < b.distance : a.frame < b.frame; };
    // Once `most` are found, the farthest of them (the heap's top) is the bound.
    std::uint32_t limit = bound_;
    auto measure = [&](std::uint32_t f, const Blocks& blocks) {
        // A frame can turn up in more than one grid; the mark keeps it from entering the result
        // twice. Rejected by block distance it goes unmarked, but the limit only shrinks, so it
        // would be rejected again.
        if (blockDistance(blocks, q) > limit || seen_[f] == search_) return;
        seen_[f] = search_;
        const Near n{fingerprintDistance(prints_[f], print), f};
        // A distance equal to the limit goes on, because a lower frame number still wins the tie
        // below.
        if (n.distance > limit) return;
        if (out.size() == most) {
            if (!closer(n, out.front())) return;
            std::pop_heap(out.begin(), out.end(), closer);
            out.back() = n;
        } else {
            out.push_back(n);
        }
        std::push_heap(out.begin(), out.end(), closer);
        if (out.size() == most) limit = out.front().distance;
    };
    for (int row = 0; row < kRows; ++row) {
        const Grid& g = grids_[static_cast<std::size_t>(row)];
        // How far the search reaches into the cell below and above on each of the four sums.
        std::array<std::uint32_t, kPerRow> below{}, above{};
        std::array<bool, kPerRow> lowest{};
        for (int i = 0; i < kPerRow; ++i) {
            const std::uint32_t v = q[static_cast<std::size_t>(row * kPerRow + i)];
            // For a sum of 5000 and a width of 2305, the cell below begins 391 away, at 4609, and
            // the one above 1915 away, at 6915.
            below[static_cast<std::size_t>(i)] = v % width_ + 1;
            above[static_cast<std::size_t>(i)] = width_ - v % width_;
            lowest[static_cast<std::size_t>(i)] = v < width_;
        }
        // The 81 neighbouring cells, each looked into when it comes within a third of the bound.
        for (int combination = 0; combination < 81; ++combination) {
            std::array<int, kPerRow> step{};
            std::uint32_t reach = 0;
            bool outside = false;
            for (int i = 0, c = combination; i < kPerRow; ++i, c /= 3) {
                // The base-3 digits of the combination are the four steps; 40 is 1111, the query's
                // own cell.
                const int s = c % 3 - 1;
                step[static_cast<std::size_t>(i)] = s;
                if (s < 0) {
                    outside = outside || lowest[static_cast<std::size_t>(i)];
                    reach += below[static_cast<std::size_t>(i)];
                } else if (s > 0) {
                    reach += above[static_cast<std::size_t>(i)];
                }
            }
            // The reach is the least this row can differ for a frame in that cell. Beyond the
            // row's share, another row must be the close one and its grid will offer the frame.
            if (outside || reach > rowBound_) continue;
            if (const Slot* cell = g.find(cellKey(q, row, step))) {
                for (std::uint32_t k = cell->begin; k < cell->end; ++k) measure(g.frames[k], g.blocks[k]);
            }
        }
    }
    // Turns the heap into ascending order, nearest first and the lower frame first among equals.
    std::sort_heap(out.begin(), out.end(), closer);
}

}  // namespace kestrin
