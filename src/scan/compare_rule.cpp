/*
 * Replays the frame comparison over stored averages, carrying each frame's values forward as the
 * next one's reference.
 */
#include "scan/compare_rule.h"

namespace kestrin {
namespace {

GridAverages widen(const std::array<std::uint8_t, 3>& a) { return {a[0], a[1], a[2]}; }

}  // namespace

std::vector<Cut> compareCuts(const ScanSignal& signal, std::int32_t sensitivity) {
    std::vector<Cut> cuts;
    GridAverages previous;
    for (std::size_t i = 0; i < signal.averages.size(); ++i) {
        const GridAverages current = widen(signal.averages[i]);
        // At sensitivity 20, a red average going from 100 to 121 is a cut, to 120 is not.
        if (frameComparisonCut(previous, current, sensitivity)) {
            // A frame without a stored time keeps its cut, at time 0.
            cuts.push_back({static_cast<std::int64_t>(i), i < signal.times.size() ? signal.times[i] : 0});
        }
        previous = current;
    }
    return cuts;
}

}  // namespace kestrin
