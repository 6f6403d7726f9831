#include "conform/alignment.h"

#include <algorithm>
#include <limits>

#include "conform/frame_index.h"

namespace kestrin {
namespace {

constexpr std::int64_t kUnmatched = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kJumped = -1;

// One state of one new frame: the diagonal it is on and where it came from.
struct State {
    std::int64_t diagonal;  // old frame less new frame, or kUnmatched
    std::int64_t cost;
    std::int32_t from;      // index among the previous frame's states, or kJumped: from their best
};

struct Step {
    std::int64_t diagonal;
    std::int32_t from;
};

bool byDiagonal(const State& a, const State& b) { return a.diagonal < b.diagonal; }

}  // namespace

std::vector<Stretch> alignVersions(std::span<const Fingerprint> oldPrints, std::span<const Fingerprint> newPrints,
                                   const AlignmentCosts& costs) {
    const auto oldCount = static_cast<std::int64_t>(oldPrints.size());
    const auto newCount = static_cast<std::int64_t>(newPrints.size());
    if (newCount == 0) return {};
    // The diagonals the index offers at every lookupEvery-th frame.
    const std::int64_t every = std::max<std::int64_t>(1, costs.lookupEvery);
    std::vector<std::vector<std::int64_t>> offered(static_cast<std::size_t>((newCount + every - 1) / every));
    {
        FrameIndex index(oldPrints, costs.near);
        std::vector<FrameIndex::Near> near;
        for (std::size_t k = 0; k < offered.size(); ++k) {
            const std::int64_t j = static_cast<std::int64_t>(k) * every;
            index.nearest(newPrints[static_cast<std::size_t>(j)], costs.nearest, near);
            for (const FrameIndex::Near& n : near) offered[k].push_back(n.frame - j);
        }
    }

    // Every frame's states, kept for the walk back; the best state of each frame.
    std::vector<Step> steps;
    std::vector<std::size_t> columnStart;
    std::vector<std::int32_t> bestOf;
    steps.reserve(static_cast<std::size_t>(newCount) * 2);
    columnStart.reserve(static_cast<std::size_t>(newCount) + 1);
    bestOf.reserve(static_cast<std::size_t>(newCount));

    std::vector<State> previous, current, jumps, merged;
    std::int64_t previousBest = 0;
    for (std::int64_t j = 0; j < newCount; ++j) {
        const Fingerprint& print = newPrints[static_cast<std::size_t>(j)];
        current.clear();
        for (std::size_t k = 0; k < previous.size(); ++k) {
            const State& p = previous[k];
            if (p.diagonal == kUnmatched) {
                current.push_back({kUnmatched, p.cost + costs.unmatched, static_cast<std::int32_t>(k)});
                continue;
            }
            const std::int64_t oldFrame = j + p.diagonal;
            if (oldFrame >= oldCount) continue;
            const std::uint32_t d = std::min(fingerprintDistance(oldPrints[static_cast<std::size_t>(oldFrame)], print), costs.mismatchCap);
            current.push_back({p.diagonal, p.cost + d, static_cast<std::int32_t>(k)});
        }
        // The first frame starts anywhere for nothing; later ones pay to leave the best path.
        const std::int64_t base = j == 0 ? 0 : previousBest + costs.jump;
        jumps.clear();
        jumps.push_back({kUnmatched, base + costs.unmatched, kJumped});
        const auto sample = static_cast<std::size_t>(j / every);
        for (std::size_t k = sample; k <= sample + 1 && k < offered.size(); ++k) {
            for (const std::int64_t d : offered[k]) {
                const std::int64_t oldFrame = j + d;
                if (oldFrame < 0 || oldFrame >= oldCount) continue;
                const std::uint32_t distance = fingerprintDistance(oldPrints[static_cast<std::size_t>(oldFrame)], print);
                if (distance <= costs.near) jumps.push_back({d, base + distance, kJumped});
            }
        }
        std::sort(jumps.begin(), jumps.end(), byDiagonal);
        // Both samples may offer a diagonal.
        jumps.erase(std::unique(jumps.begin(), jumps.end(), [](const State& a, const State& b) { return a.diagonal == b.diagonal; }),
                    jumps.end());
        // Both lists are in diagonal order: merge, a jump replacing a continuation only when
        // strictly cheaper.
        merged.clear();
        std::size_t a = 0, b = 0;
        while (a < current.size() || b < jumps.size()) {
            if (b == jumps.size() || (a < current.size() && current[a].diagonal < jumps[b].diagonal)) {
                merged.push_back(current[a++]);
            } else if (a == current.size() || jumps[b].diagonal < current[a].diagonal) {
                merged.push_back(jumps[b++]);
            } else {
                merged.push_back(jumps[b].cost < current[a].cost ? jumps[b] : current[a]);
                ++a, ++b;
            }
        }
        // A state dearer than the best by more than a jump can always be reached again by
        // jumping from the best, for less: drop it. Past the beam, the dearest go too.
        std::int64_t best = std::numeric_limits<std::int64_t>::max();
        for (const State& s : merged) best = std::min(best, s.cost);
        std::erase_if(merged, [&](const State& s) { return s.cost > best + costs.jump; });
        if (merged.size() > costs.beam) {
            std::nth_element(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(costs.beam), merged.end(),
                             [](const State& x, const State& y) { return x.cost < y.cost; });
            merged.resize(costs.beam);
            std::sort(merged.begin(), merged.end(), byDiagonal);
        }
        std::int32_t bestIndex = 0;
        for (std::size_t k = 0; k < merged.size(); ++k) {
            if (merged[k].cost < merged[static_cast<std::size_t>(bestIndex)].cost) bestIndex = static_cast<std::int32_t>(k);
        }
        columnStart.push_back(steps.size());
        for (const State& s : merged) steps.push_back({s.diagonal, s.from});
        bestOf.push_back(bestIndex);
        previousBest = best;
        previous.swap(merged);
    }
    columnStart.push_back(steps.size());

    // Walk back from the best state of the last frame.
    std::vector<std::int64_t> diagonal(static_cast<std::size_t>(newCount));
    std::int32_t k = bestOf.back();
    for (std::int64_t j = newCount - 1; j >= 0; --j) {
        const Step& s = steps[columnStart[static_cast<std::size_t>(j)] + static_cast<std::size_t>(k)];
        diagonal[static_cast<std::size_t>(j)] = s.diagonal;
        if (j > 0) k = s.from == kJumped ? bestOf[static_cast<std::size_t>(j - 1)] : s.from;
    }

    std::vector<Stretch> stretches;
    for (std::int64_t j = 0; j < newCount; ++j) {
        const std::int64_t d = diagonal[static_cast<std::size_t>(j)];
        if (j > 0 && d == diagonal[static_cast<std::size_t>(j - 1)]) {
            ++stretches.back().length;
            continue;
        }
        Stretch s{j, 1, std::nullopt};
        if (d != kUnmatched) s.oldStart = j + d;
        stretches.push_back(s);
    }
    return stretches;
}

}  // namespace kestrin
