#include "conform/frame_index.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace kestrin {
namespace {

std::uint32_t totalOf(const Fingerprint& p) { return std::accumulate(p.cells.begin(), p.cells.end(), std::uint32_t{0}); }

}  // namespace

FrameIndex::Blocks FrameIndex::blocksOf(const Fingerprint& print) {
    // 4 columns by 3 rows of cells each: 12 cells of at most 4080, well inside 16 bits.
    Blocks b{};
    for (int r = 0; r < Fingerprint::kRows; ++r) {
        for (int c = 0; c < Fingerprint::kColumns; ++c) {
            b[static_cast<std::size_t>((r / 3) * 4 + c / 4)] += print.cells[static_cast<std::size_t>(r * Fingerprint::kColumns + c)];
        }
    }
    return b;
}

FrameIndex::FrameIndex(std::span<const Fingerprint> prints) : prints_(prints) {
    std::vector<std::uint32_t> totals(prints.size());
    for (std::size_t i = 0; i < prints.size(); ++i) totals[i] = totalOf(prints[i]);
    std::vector<std::int64_t> order(prints.size());
    std::iota(order.begin(), order.end(), std::int64_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
        return totals[static_cast<std::size_t>(a)] < totals[static_cast<std::size_t>(b)];
    });
    totals_.reserve(order.size());
    blocks_.reserve(order.size());
    for (std::int64_t f : order) {
        totals_.push_back(totals[static_cast<std::size_t>(f)]);
        blocks_.push_back(blocksOf(prints[static_cast<std::size_t>(f)]));
    }
    frames_ = std::move(order);
}

void FrameIndex::nearest(const Fingerprint& print, std::uint32_t bound, std::size_t most, std::vector<Near>& out) const {
    out.clear();
    const std::uint32_t total = totalOf(print);
    const Blocks blocks = blocksOf(print);
    const std::uint32_t low = total > bound ? total - bound : 0;
    const auto first = static_cast<std::size_t>(std::lower_bound(totals_.begin(), totals_.end(), low) - totals_.begin());
    for (std::size_t k = first; k < totals_.size() && totals_[k] <= total + bound; ++k) {
        std::uint32_t blockBound = 0;
        for (int b = 0; b < kBlocks; ++b) blockBound += static_cast<std::uint32_t>(std::abs(blocks_[k][b] - blocks[b]));
        if (blockBound > bound) continue;
        const std::uint32_t d = fingerprintDistance(prints_[static_cast<std::size_t>(frames_[k])], print);
        if (d <= bound) out.push_back({d, frames_[k]});
    }
    auto closer = [](const Near& a, const Near& b) { return a.distance != b.distance ? a.distance < b.distance : a.frame < b.frame; };
    if (out.size() > most) {
        std::nth_element(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(most), out.end(), closer);
        out.resize(most);
    }
    std::sort(out.begin(), out.end(), closer);
}

}  // namespace kestrin
