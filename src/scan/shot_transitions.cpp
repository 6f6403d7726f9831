#include <algorithm>
#include <set>

#include "scan/shot_detector.h"
#include "scan/shot_fades.h"

namespace kestrin {
namespace {

// A frame takes part in a transition when at least this share of its cells moved to another part
// of the colour histogram and it changed by at least kMoving levels: motion moves few cells'
// colours, a dissolve or a fade moves them all a little every frame.
constexpr double kHistogram = 0.04, kMoving = 0.8;
// Runs shorter than this are cuts, flashes or blends of two frames; a dissolve needs a few more
// frames to show that it grows away from where it began.
constexpr std::int64_t kShortest = 3, kShortestDissolve = 5;
// Edges in less than this share of the cells: a picture of one colour (as the fade rule has it).
constexpr double kFlat = 0.01;
// A dissolve's frames move steadily from one picture to the other: four frames back lies this many
// times as far as one frame back (motion, which goes back and forth or passes, lies nearer), and
// the run changes this many times as much a frame as the frames either side of it. A camera move
// leaves most of its change to the shift; a dissolve keeps at least kUnshifted of it.
constexpr double kGrowth = 2.8, kLead = 1.3, kUnshifted = 0.5;
constexpr std::int64_t kAround = 4;

double levels(std::uint16_t hundredths) { return hundredths / 100.0; }
double share(std::uint16_t tenThousandths) { return tenThousandths / 10000.0; }
bool flat(const ShotSignal& s) { return share(s.edgeCells) < kFlat; }

double meanChange(const std::vector<ShotSignal>& s, std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(from, 1), to = std::min<std::int64_t>(to, static_cast<std::int64_t>(s.size()) - 1);
    double sum = 0;
    for (std::int64_t j = from; j <= to; ++j) sum += levels(s[static_cast<std::size_t>(j)].change);
    return to >= from ? sum / static_cast<double>(to - from + 1) : 0.0;
}

// Whether the frames keep kUnshifted of their change once the frame before is shifted: a camera
// move, however long and however its colours move, leaves little.
bool unshifted(const std::vector<ShotSignal>& s, std::int64_t a, std::int64_t b) {
    double plain = 0, shifted = 0;
    for (std::int64_t j = a; j <= b; ++j) {
        plain += levels(s[static_cast<std::size_t>(j)].change), shifted += levels(s[static_cast<std::size_t>(j)].shiftedChange);
    }
    return shifted >= kUnshifted * plain;
}

// A blend of two pictures has no more contrast than the two have, in their shares: a dissolve's
// frames have at most the contrast of the line between its ends' (the median frame, kBlendMargin
// times that with the shots' own changes). A picture whose contrast swells as its colours turn
// (a logo's glow in a game's intro) has more.
constexpr double kBlendMargin = 1.1;

bool blends(const std::vector<ShotSignal>& s, std::int64_t a, std::int64_t b) {
    if (b - a < 2) return true;
    auto contrast = [&](std::int64_t j) { return levels(s[static_cast<std::size_t>(j)].contrast); };
    std::vector<double> above;
    for (std::int64_t j = a + 1; j < b; ++j) {
        const double line = contrast(a) + (contrast(b) - contrast(a)) * static_cast<double>(j - a) / static_cast<double>(b - a);
        above.push_back(contrast(j) / std::max(line, 1.0));
    }
    std::nth_element(above.begin(), above.begin() + static_cast<std::ptrdiff_t>(above.size() / 2), above.end());
    return above[above.size() / 2] <= kBlendMargin;
}

bool dissolves(const std::vector<ShotSignal>& s, std::int64_t a, std::int64_t b) {
    if (b - a + 1 < kShortestDissolve || !unshifted(s, a, b)) return false;
    double one = 0, four = 0;
    for (std::int64_t j = a + 3; j <= b; ++j) {
        one += levels(s[static_cast<std::size_t>(j)].change), four += levels(s[static_cast<std::size_t>(j)].fourBackChange);
    }
    const double inside = meanChange(s, a, b);
    const double around = std::max(meanChange(s, a - kAround, a - 1), meanChange(s, b + 1, b + kAround));
    return four >= kGrowth * one && inside >= kLead * around;
}

// A long dissolve where either shot moves: the changes are those of the motion, but the colours
// move from one shot's to the other's all along, the median histogram change of at least
// kLongest frames standing kSpread times above that of the kBeside frames either side (counted as
// at least kCalm).
constexpr std::int64_t kLongest = 10, kBeside = 8;
constexpr double kSpread = 3.0, kCalm = 0.002;

double medianHistogram(const std::vector<ShotSignal>& s, std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(from, 1), to = std::min<std::int64_t>(to, static_cast<std::int64_t>(s.size()) - 1);
    if (to < from) return -1;
    std::vector<std::uint16_t> h;
    for (std::int64_t j = from; j <= to; ++j) h.push_back(s[static_cast<std::size_t>(j)].histogramChange);
    std::nth_element(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(h.size() / 2), h.end());
    return share(h[h.size() / 2]);
}

bool spreads(const std::vector<ShotSignal>& s, std::int64_t a, std::int64_t b) {
    if (b - a + 1 < kLongest || !unshifted(s, a, b)) return false;
    const double before = medianHistogram(s, a - kBeside, a - 1), after = medianHistogram(s, b + 1, b + kBeside);
    if (before < 0 || after < 0) return false;
    return medianHistogram(s, a, b) >= kSpread * std::max({before, after, kCalm});
}

}  // namespace

std::vector<Transition> findTransitions(const std::vector<ShotSignal>& s, const std::vector<std::int64_t>& cuts) {
    const auto n = static_cast<std::int64_t>(s.size());
    const std::set<std::int64_t> cut(cuts.begin(), cuts.end());
    auto at = [&](std::int64_t j) -> const ShotSignal& { return s[static_cast<std::size_t>(j)]; };
    auto active = [&](std::int64_t j) {
        return !cut.count(j) && share(at(j).histogramChange) >= kHistogram && levels(at(j).change) >= kMoving &&
               !(flat(at(j)) && flat(at(j - 1)));
    };
    std::vector<Transition> out;
    auto keep = [&](std::int64_t a, std::int64_t b, TransitionKind kind) {
        if (b - a + 1 >= kShortest) out.push_back({a, b, kind});
    };
    for (std::int64_t a = 1; a < n;) {
        if (!active(a)) {
            ++a;
            continue;
        }
        // A run of frames from a, none a cut: the frames after a cut are where a fade in may start.
        std::int64_t b = a;
        while (b + 1 < n && active(b + 1)) ++b;
        // A picture of one colour inside the run is the bottom of a fade out and in.
        std::int64_t from = a;
        for (std::int64_t j = a; j <= b; ++j) {
            if (!flat(at(j))) continue;
            if (evenCourse(s, j, from - 1)) keep(from, j, TransitionKind::FadeOut);
            from = j + 1;
        }
        // A fade's contrast goes evenly; a logo flying in from a point gains it with its area.
        if (from > a) {
            if (evenCourse(s, from - 1, b)) keep(from, b, TransitionKind::FadeIn);
        } else if (flat(at(a - 1))) {
            if (evenCourse(s, a - 1, b)) keep(a, b, TransitionKind::FadeIn);
        } else if (b + 1 < n && flat(at(b + 1))) {
            if (evenCourse(s, b + 1, a - 1)) keep(a, b + 1, TransitionKind::FadeOut);
        } else if ((dissolves(s, a, b) || spreads(s, a, b)) && blends(s, a, b)) {
            keep(a, b, TransitionKind::Dissolve);
        }
        a = b + 1;
    }
    // The fades found by their contrast, where they hold no cut, stand for what the runs found
    // over the same frames.
    std::vector<Transition> fades;
    for (const Transition& f : findFades(s)) {
        const auto next = cut.lower_bound(firstInside(f));
        if (next == cut.end() || *next > f.last) fades.push_back(f);
    }
    auto overlaps = [&](const Transition& t) {
        return std::any_of(fades.begin(), fades.end(), [&](const Transition& f) { return f.first <= t.last && t.first <= f.last; });
    };
    out.erase(std::remove_if(out.begin(), out.end(), overlaps), out.end());
    out.insert(out.end(), fades.begin(), fades.end());
    std::sort(out.begin(), out.end(), [](const Transition& x, const Transition& y) { return x.first < y.first; });
    return out;
}

}  // namespace kestrin
