// The alignment of two 20-minute reels at 25 fps, on made-up fingerprints (no decoding): the
// old reel of 300 shots, the new one re-edited from it (trims, removals, inserts, moves) and
// re-encoded (every cell moved by up to a level). Prints the median time of the alignment and
// of the change list, and whether every new frame was put on its old frame.
//
//   align_cost [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "conform/alignment.h"
#include "conform/change_list.h"
#include "synthetic_reel.h"

namespace {

using namespace kestrin;
using Pieces = std::vector<std::pair<std::int64_t, std::int64_t>>;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr std::int64_t kFrames = 20 * 60 * 25;
    // 310 shots of 2 to 6 seconds: the first ones make the old reel up to 20 minutes, the
    // rest are new material.
    const synthetic::Source source = synthetic::randomSource(400, 50, 150, 17);
    const std::vector<std::int64_t> starts = source.shotStarts();
    std::size_t oldShots = 0;
    while (oldShots < starts.size() && starts[oldShots] < kFrames) ++oldShots;
    const std::int64_t oldEnd = starts[oldShots];
    const Pieces oldPieces = {{0, oldEnd}};

    // Every tenth shot changed: trimmed at its head, at its tail, removed, swapped with the next,
    // or new material put before it, in turn.
    Pieces edit;
    std::mt19937 random(5);
    std::size_t fresh = oldShots;
    for (std::size_t k = 0; k < oldShots; ++k) {
        const std::int64_t in = starts[k], out = starts[k + 1];
        switch (k % 10 == 3 ? (k / 10) % 5 : 5) {
            case 0: edit.push_back({in + 1 + static_cast<std::int64_t>(random() % 12), out}); break;
            case 1: edit.push_back({in, out - 1 - static_cast<std::int64_t>(random() % 12)}); break;
            case 2: break;
            case 3:
                if (k + 1 < oldShots) {
                    edit.push_back({starts[k + 1], starts[k + 2]});
                    edit.push_back({in, out});
                    ++k;
                    break;
                }
                [[fallthrough]];
            case 4:
                edit.push_back({starts[fresh], starts[fresh + 1]});
                ++fresh;
                edit.push_back({in, out});
                break;
            default: edit.push_back({in, out});
        }
    }
    const auto oldPrints = synthetic::version(source, oldPieces, 1.0, 1);
    const auto newPrints = synthetic::version(source, edit, 1.0, 2);

    std::vector<double> alignTimes, listTimes;
    std::vector<Stretch> stretches;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        stretches = alignVersions(oldPrints, newPrints);
        const auto t1 = std::chrono::steady_clock::now();
        const ChangeList list = changeListOf(stretches, std::span(starts).subspan(1, oldShots - 1),
                                             static_cast<std::int64_t>(oldPrints.size()), static_cast<std::int64_t>(newPrints.size()));
        const auto t2 = std::chrono::steady_clock::now();
        alignTimes.push_back(std::chrono::duration<double>(t1 - t0).count());
        listTimes.push_back(std::chrono::duration<double>(t2 - t1).count());
    }

    // Each new frame's old frame, as the edit made it, against the alignment's.
    std::map<std::int64_t, std::int64_t> oldFrameOf;
    for (std::int64_t f = 0; f < oldEnd; ++f) oldFrameOf[f] = f;
    std::int64_t j = 0, right = 0;
    std::vector<std::optional<std::int64_t>> placed(newPrints.size());
    for (const Stretch& s : stretches) {
        for (std::int64_t k = 0; k < s.length; ++k) placed[static_cast<std::size_t>(s.newStart + k)] = s.oldStart ? std::optional(*s.oldStart + k) : std::nullopt;
    }
    for (const auto& [from, to] : edit) {
        for (std::int64_t f = from; f < to; ++f, ++j) {
            const auto it = oldFrameOf.find(f);
            const std::optional<std::int64_t> truth = it == oldFrameOf.end() ? std::nullopt : std::optional(it->second);
            right += placed[static_cast<std::size_t>(j)] == truth;
        }
    }
    const double seconds = median(alignTimes);
    std::printf("alignment of two 20-minute reels (%zu and %zu frames at 25 fps, %zu stretches): %.3f s, change list %.4f s "
                "(median of %d); frames placed right: %lld of %zu\n",
                oldPrints.size(), newPrints.size(), stretches.size(), seconds, median(listTimes), runs,
                static_cast<long long>(right), newPrints.size());
    const bool met = seconds <= 1.0 && right == static_cast<std::int64_t>(newPrints.size());
    std::printf("- alignment at most 1.00 s with every frame placed right: %.3f s, %s\n", seconds, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
