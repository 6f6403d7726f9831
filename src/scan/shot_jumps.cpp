#include "scan/shot_jumps.h"

#include <algorithm>
#include <array>

namespace kestrin {
namespace {

// Frames on each side that must all move, and how much: a share of the cells changed by more
// than the line of a changed cell. People walking on a set change a percent or two of them a
// frame; a screen with a pointer or a blinking caret a few tenths of a percent at most.
constexpr std::size_t kSides = 2;
constexpr double kLiving = 0.004;
// The jump is weighed by the cells it changed times how much they changed, against the most of
// that among the frames either side (which move the people by a step): the reading is kLeadScale
// times that lead less kLeast, up to kCellScale times the percent of the cells that changed, as
// the card reading. Smaller leads are the motion itself (a thing moving faster for a frame): no
// reading at all. At the default threshold a jump leads by ten times; on the tuning clips no
// other frame of a moving scene leads by more than seven and a half (a button lit for a frame),
// the jumps there by twenty-six.
constexpr double kCellScale = 8.0, kLeadScale = 2.0, kLeast = 4.0;

// A jump in a scene that moves all over (people crossing a square far off, a hand-held camera):
// the frames four on each side all move, and the jump's shifted change stands kShiftedLead times
// above their median while its changed cells times their change stand kCellLead times above the
// most of theirs. The reading is kProductScale times the product of the two leads, so 12 at a
// product of 7.6. Set on the tuning clips: their jumps within such scenes reach products of 8.2
// to 94, no other frame there more than 7.0 (a jolt of old film in calais), but for a lit
// button whose cells lead by less than one, which the flash rule takes besides.
constexpr std::size_t kAround = 4;
constexpr double kShiftedLead = 2.5, kCellLead = 2.0, kProductScale = 12.0 / 7.6, kSteadyLevels = 0.2;

double share(std::uint16_t tenThousandths) { return tenThousandths / 10000.0; }
double levels(std::uint16_t hundredths) { return hundredths / 100.0; }
double moved(const ShotSignal& s) { return share(s.changedCells) * s.changedLevel / 100.0; }

}  // namespace

double jumpInLivingScene(const std::vector<ShotSignal>& s, std::size_t i) {
    if (i < kSides + 1 || i + kSides >= s.size()) return 0.0;
    double around = 0;
    for (std::size_t d = 1; d <= kSides; ++d) {
        for (const ShotSignal* n : {&s[i - d], &s[i + d]}) {
            if (share(n->changedCells) < kLiving) return 0.0;
            around = std::max(around, moved(*n));
        }
    }
    const double lead = moved(s[i]) / around;
    return std::max(0.0, std::min(kCellScale * 100.0 * share(s[i].changedCells), kLeadScale * (lead - kLeast)));
}

double jumpAcrossMotion(const std::vector<ShotSignal>& s, std::size_t i) {
    if (i < kAround + 1 || i + kAround >= s.size()) return 0.0;
    std::array<double, 2 * kAround> shifted{};
    double around = 0;
    std::size_t k = 0;
    for (std::size_t d = 1; d <= kAround; ++d) {
        for (const ShotSignal* n : {&s[i - d], &s[i + d]}) {
            if (share(n->changedCells) < kLiving) return 0.0;
            around = std::max(around, moved(*n));
            shifted[k++] = levels(n->shiftedChange);
        }
    }
    std::nth_element(shifted.begin(), shifted.begin() + kAround, shifted.end());
    const double median = (shifted[kAround] + *std::max_element(shifted.begin(), shifted.begin() + kAround)) / 2;
    const double shiftedLead = levels(s[i].shiftedChange) / std::max(median, kSteadyLevels);
    const double cellLead = moved(s[i]) / around;
    if (shiftedLead < kShiftedLead || cellLead < kCellLead) return 0.0;
    return kProductScale * shiftedLead * cellLead;
}

}  // namespace kestrin
