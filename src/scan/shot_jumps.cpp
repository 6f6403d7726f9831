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

// A jump of a small thing on a still picture filmed by a camera (a ball on a table, a rocket on
// its pad): it changes an eighth of the content, as a tile on a screen does, and the frames
// kStillSides on each side hardly change a cell (not all of those kSides on each side move, as
// in a living scene, which has its own reading). What tells the camera from the screen is its
// grain: every cell of a filmed picture changes a little on every frame, a screen's not at all
// between its changes. So when the frames either side change by kGrain levels on average, the
// jump's changed cells are weighed against the most of theirs (at least kSteadyCells): the
// reading is kStillLeadScale times the lead less kStillLeast, up to the card reading. A filmed
// thing's edges are soft: its cells change by less than kSoftLevels, where a drawn tile or digit
// with noise over it (which looks like grain) changes them by far more. Set on the tuning clips:
// their jumps lead by 6.1 and 11.6 with grain of 0.56 and 0.62 and change their cells by 16
// levels; a filmed still picture's other frames there lead by 3.3 at most (a rocket's smoke); no
// screen's grain reaches 0.23, and the drawn changes under made noise change by 30 levels or more.
constexpr std::size_t kStillSides = 3;
constexpr double kGrain = 0.3, kSteadyCells = 0.001, kStillLeadScale = 4.0, kStillLeast = 2.0, kSoftLevels = 24.0;

double share(std::uint16_t tenThousandths) { return tenThousandths / 10000.0; }
double levels(std::uint16_t hundredths) { return hundredths / 100.0; }
double moved(const ShotSignal& s) { return share(s.changedCells) * s.changedLevel / 100.0; }

// Whether the frames kSides on each side of frame i all move: a living scene, not a still picture.
bool livingAround(const std::vector<ShotSignal>& s, std::size_t i) {
    for (std::size_t d = 1; d <= kSides; ++d) {
        if (share(s[i - d].changedCells) < kLiving || share(s[i + d].changedCells) < kLiving) return false;
    }
    return true;
}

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

double jumpOnStillPicture(const std::vector<ShotSignal>& s, std::size_t i) {
    if (i < kStillSides + 1 || i + kStillSides >= s.size()) return 0.0;
    double grain = 0, around = kSteadyCells;
    for (std::size_t d = 1; d <= kStillSides; ++d) {
        for (const ShotSignal* n : {&s[i - d], &s[i + d]}) {
            grain += levels(n->change);
            around = std::max(around, share(n->changedCells));
        }
    }
    if (grain / (2 * kStillSides) < kGrain || levels(s[i].changedLevel) >= kSoftLevels || livingAround(s, i)) return 0.0;
    const double lead = share(s[i].changedCells) / around;
    return std::max(0.0, std::min(kCellScale * 100.0 * share(s[i].changedCells), kStillLeadScale * (lead - kStillLeast)));
}

}  // namespace kestrin
