#include "scan/shot_busy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kestrin {
namespace {

// Frames on each side, as the other readings weigh a frame against, repeated frames (changed by
// less than kRepeat levels) passed over up to kReach frames away.
constexpr std::size_t kSides = 2, kReach = 6;
constexpr double kRepeat = 0.5;
// How far the frame's histogram change must stand above the mean of its neighbours'. Set on the
// tuning clips: between the most of a frame that is no cut (4.4, inside a dissolve; 3.8 in a
// crane move) and the least of a cut between a busy and a calm picture this reading finds (7.9).
constexpr double kHistogramLead = 6.0;
// As the still reading: ten times the change against four times the lead less one, the lead the
// spatial ratio (here to the calm side) to the power 0.7 times the histogram ratio to 0.3, with
// neighbours steadier than the floors counted as that steady.
constexpr double kChangeScale = 10.0, kLeadScale = 4.0, kSpatialWeight = 0.7;
constexpr double kSteadyLevels = 0.2, kSteadyShare = 0.002;

double levels(std::uint16_t hundredths) { return hundredths / 100.0; }
double share(std::uint16_t tenThousandths) { return tenThousandths / 10000.0; }

}  // namespace

double busyToCalm(const std::vector<ShotSignal>& s, std::size_t i) {
    if (i == 0) return 0.0;
    // Each side's mean shifted change, repeated frames passed over; all neighbours' histogram changes.
    double sides[2] = {0, 0}, histogram = 0;
    int counts[2] = {0, 0};
    for (std::size_t d = 1; d <= kReach; ++d) {
        for (int side = 0; side < 2; ++side) {
            if (counts[side] == static_cast<int>(kSides)) continue;
            if (side == 0 ? i <= d : i + d >= s.size()) continue;
            const ShotSignal& n = s[side == 0 ? i - d : i + d];
            if (levels(n.change) < kRepeat) continue;
            sides[side] += levels(n.shiftedChange), histogram += share(n.histogramChange), ++counts[side];
        }
    }
    if (counts[0] == 0 || counts[1] == 0) return 0.0;
    const double calm = std::max(std::min(sides[0] / counts[0], sides[1] / counts[1]), kSteadyLevels);
    const double histogramRatio = share(s[i].histogramChange) / std::max(histogram / (counts[0] + counts[1]), kSteadyShare);
    if (histogramRatio < kHistogramLead) return 0.0;
    const double change = levels(s[i].shiftedChange);
    const double lead = std::pow(change / calm, kSpatialWeight) * std::pow(histogramRatio, 1.0 - kSpatialWeight);
    return std::max(0.0, std::min(kChangeScale * change, kLeadScale * (lead - 1.0)));
}

}  // namespace kestrin
