#include "scan/shot_fades.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kestrin {
namespace {

// Edges in less than this share of the cells: a picture of one colour (as the fade rule has it).
constexpr double kFlat = 0.01;
// A frame is dimmer (brighter) than the one before when its contrast is lower (higher) by this
// share of it and this many levels at least: a linear fade over 48 frames steps by 2 percent at
// its start, motion within a shot moves the contrast by less.
constexpr double kStep = 0.01, kStepLevels = 0.1;
// Less than this share of the neighbouring cells' order of brightness reversed: not plainly
// another picture (10000 means too few to judge, as near the flat end of a fade). Motion within
// a fading shot reverses up to 0.4 of it, and a picture held for two frames in an animation
// alternates between none and that; the contrast's steady course says the rest.
constexpr double kSameOrder = 0.5;
// Fewer frames than this are a cut to or from black, not a fade.
constexpr std::int64_t kShortest = 3, kShortestThrough = 2;
// A fade's step into (out of) the flat picture is like its others; a cut to black from a picture
// that was dimming anyway takes all that is left at once, this many times its largest step.
constexpr double kJump = 3.0;
// A fade takes the picture's contrast down to at most this share of what it was (up from it):
// a picture that only grows plainer (a logo leaving for an empty background) keeps more.
constexpr double kDepth = 0.25;
// A fade's light, and with it the contrast, goes up (down) evenly: half of the way by half of the
// run. A logo flying in from afar onto a flat ground gains contrast with its area, which grows most
// in the last frames, as it comes near; below this share by half the run, over runs this long or
// more, it is no fade.
constexpr double kEven = 0.3;
constexpr std::int64_t kJudgedEven = 5;

double share(std::uint16_t tenThousandths) { return tenThousandths / 10000.0; }
double contrast(const ShotSignal& s) { return s.contrast / 100.0; }
bool flat(const ShotSignal& s) { return share(s.edgeCells) < kFlat; }
bool samePicture(const ShotSignal& s) { return share(s.reordered) < kSameOrder || s.reordered == 10000; }
bool lower(double now, double before) { return now < before - std::max(kStep * before, kStepLevels); }

}  // namespace

bool evenCourse(const std::vector<ShotSignal>& s, std::int64_t flatFrame, std::int64_t picture) {
    const std::int64_t length = std::abs(picture - flatFrame);
    if (length < kJudgedEven) return true;
    auto at = [&](std::int64_t j) -> const ShotSignal& { return s[static_cast<std::size_t>(j)]; };
    const double from = contrast(at(flatFrame)), to = contrast(at(picture));
    return to <= from || contrast(at(flatFrame + (picture - flatFrame) / 2)) - from >= kEven * (to - from);
}

std::vector<Transition> findFades(const std::vector<ShotSignal>& s) {
    const auto n = static_cast<std::int64_t>(s.size());
    auto at = [&](std::int64_t j) -> const ShotSignal& { return s[static_cast<std::size_t>(j)]; };
    // Frame j is frame j - 1 dimmed (or brightened), its picture kept.
    // Over two frames, so that a frame held still in a slow fade does not end it.
    auto dimmed = [&](std::int64_t j) {
        return j >= 2 && samePicture(at(j)) && contrast(at(j)) <= contrast(at(j - 1)) && lower(contrast(at(j)), contrast(at(j - 2)));
    };
    auto brightened = [&](std::int64_t j) {
        return j >= 2 && samePicture(at(j)) && contrast(at(j - 1)) <= contrast(at(j)) && lower(contrast(at(j - 2)), contrast(at(j)));
    };
    // How far frame j's contrast lies from frame j - 1's, and the most of frames from to to.
    auto step = [&](std::int64_t j) { return std::abs(contrast(at(j)) - contrast(at(j - 1))); };
    auto largestStep = [&](std::int64_t from, std::int64_t to) {
        double most = 0;
        for (std::int64_t j = from; j <= to; ++j) most = std::max(most, step(j));
        return most;
    };
    // The flat frame's contrast against the picture's.
    auto deep = [&](std::int64_t flatFrame, std::int64_t picture) { return contrast(at(flatFrame)) <= kDepth * contrast(at(picture)); };
    auto even = [&](std::int64_t flatFrame, std::int64_t picture) { return evenCourse(s, flatFrame, picture); };
    std::vector<Transition> out;
    std::set<std::int64_t> fadeInStarts;
    for (std::int64_t b = 1; b < n; ++b) {
        if (flat(at(b - 1)) && !flat(at(b))) {  // left a flat picture: walk on over the fade in
            std::int64_t last = b;
            while (last + 1 < n && !flat(at(last + 1)) && brightened(last + 1)) ++last;
            if (last - b + 1 >= kShortest && step(b) <= kJump * largestStep(b + 1, last) && deep(b - 1, last) && even(b - 1, last)) {
                out.push_back({b, last, TransitionKind::FadeIn});
                fadeInStarts.insert(b);
            }
        }
    }
    for (std::int64_t b = 1; b < n; ++b) {
        if (flat(at(b)) && !flat(at(b - 1))) {  // reached a flat picture: walk back over the fade out
            std::int64_t first = b;
            while (first - 1 >= 1 && !flat(at(first - 1)) && dimmed(first - 1)) --first;
            // A fade through black or white may go out faster than it comes back in.
            std::int64_t after = b;
            while (after < n && flat(at(after))) ++after;
            const std::int64_t shortest = fadeInStarts.count(after) ? kShortestThrough : kShortest;
            if (b - first + 1 >= shortest && step(b) <= kJump * largestStep(first, b - 1) && deep(b, first - 1) && even(b, first - 1)) {
                out.push_back({first, b, TransitionKind::FadeOut});
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const Transition& x, const Transition& y) { return x.first < y.first; });
    return out;
}

std::int64_t firstInside(const Transition& fade) { return fade.kind == TransitionKind::FadeOut ? fade.first : fade.first + 1; }

}  // namespace kestrin
