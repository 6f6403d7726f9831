#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <set>

#include "scan/shot_busy.h"
#include "scan/shot_detector.h"
#include "scan/shot_jumps.h"

namespace kestrin {
namespace {

// Frames on each side whose mean change a cut must stand above. Two is short enough that a
// dissolve's frames are each other's neighbours, so its slow change never leads them.
constexpr std::size_t kWindow = 2;
// A cut shows in one of two ways. In moving pictures it is a large change with a fair lead over
// its neighbours: the shifted change in levels against the lead less one times 7.5, so at the
// default threshold 12 levels and 2.6 times. In still ones (title cards, held animation,
// screencasts) it may be a small change, but then with a long lead: ten times the change
// against four times the lead less one, so at the default 1.2 levels and four times.
constexpr double kMovingLeadScale = 7.5;
constexpr double kStillChangeScale = 10.0, kStillLeadScale = 4.0;
// The lead is the spatial ratio to this power times the histogram ratio to one less it: the
// spatial change says the most, the histogram vouches for a change of content over motion.
constexpr double kSpatialWeight = 0.7;
// Neighbours steadier than these count as this steady: still pictures would otherwise turn any
// speck of change into an unbounded ratio.
constexpr double kSteadyLevels = 0.2, kSteadyShare = 0.002;
// Frames that changed less than this (in levels) are repeats of the one before, as in film
// transferred with doubled frames: they say nothing of how fast the picture moves, so the
// window reaches past them, up to kReach frames away.
constexpr double kRepeat = 0.5;
constexpr std::size_t kReach = 3 * kWindow;
// Frames i to i + k - 1 (k at most kFlashFrames) are a flash of light when each is lit
// differently from the frame before it, not another picture (it, or the frame before the return,
// is of one colour, or less than kSameOrder of their order of brightness is reversed), and frame
// i + k, the return, is like frame i - 1. Like means they differ by less than kFlashShare of what
// the flash's first frame and the return each changed; when no frame of the flash is of one
// colour, the order already says the flash is the same picture, and less than all of it will do.
// A short insert of another picture, even one that returns to the picture before it, is a shot.
constexpr std::size_t kFlashFrames = 3;
constexpr double kFlashShare = 0.5, kSameOrder = 0.25;
// In a moving shot (a hand-held camera, a crowd) the picture moves on during the flash, so the
// return differs from the frame before it by the motion of those frames as well. It is still a
// return when it differs by less than all of what the flash's first frame and the return each
// changed, and by less than kFlashMotion times what the shot moved over as many frames just
// before the flash or just after the return. (A shot that moves more over the flash than the
// flash changes it is not judged: its jumps would be taken for flashes.) Set on the tuning clips: white and black frames of
// 2 frames in a hand-held shot and in old film return with 0.85 and 1.6 times that motion, while
// a cut through a frame of one colour changes by far more than the shot moves.
constexpr double kFlashMotion = 2.0;
// A card of text replacing another on a still background moves few cells, but all at once,
// too few for the mean change to show it. Such a frame cuts when at least kCardContent of the
// picture's content changed: eight times the percent of its cells that changed, against one
// and a half times its lead less one over the neighbour that changed the most cells (counted
// as at least kSteadyCells), so that flickering film, whose frames change cells by turns,
// leads too little.
constexpr double kCardContent = 0.4, kCellScale = 8.0, kCellLeadScale = 1.5, kSteadyCells = 0.001;
// A card's text changes its cells by twice the line a changed cell crosses, at the least; the
// steps of a slow fade of a glowing logo cross it only just, all in a frame now and then.
constexpr double kCardLevels = 16.0;
// A dark scene changes by as much less as its contrast is lower: a cut between two dark pictures
// may move its cells by a few levels. The moving reading weighs a change against kNormalContrast
// levels of contrast, the higher of the two pictures', up to kMostBoost times.
constexpr double kNormalContrast = 10.0, kMostBoost = 4.0;
// A card of a few words on black holds nearly all of the picture's content in a hundredth of its
// cells. Its changed cells are counted against the content when that lies in less than
// kFullContent of the cells (down to kLeastContent), as is the steady floor of its lead, provided
// at least kPlainContent of the content changed: a speck that grows on a plain picture changes
// cells beside those it held, which keep their edges.
constexpr double kFullContent = 0.1, kLeastContent = 0.05, kPlainContent = 0.5;
// A change to less than this share of the picture's content is a part of a screen that stays
// (a tile, a score, a pointer), or a shift in level with no cell standing out: never a cut.
constexpr double kPartContent = 0.25;
// A change whose blocks are found again elsewhere in the other picture, with less than this share
// of their change left, is something moved on a screen that stays (a dragged tile): no cut.
constexpr double kMovedShare = 0.25;
// A picture with edges in less than this share of its cells is of one colour. Reached over more
// than one frame (the frame before made at least kFadeStep of this frame's change, and the one
// before that lies kFadeReach times as far), it is the bottom of a fade to black or white,
// however fast, and not a cut to one, which gets there at once.
constexpr double kFlatEdges = 0.01, kFadeStep = 1.0 / 3, kFadeReach = 1.5;

// A frame between two cuts that blends the pictures either side of it (a field blend at a cut, a
// dissolve of one frame) changed from the one before and to the one after by about as much, added
// up, as they differ from each other; a frame of another picture changed by far more, nearly
// twice as much. Less than this share of its two changes between its neighbours makes it a
// picture of its own: a shot of one frame, whose cuts the minimum shot length leaves both. Only
// when both its changes stand kStandOut times above those of the frames either side: in noise
// or grain that hides it, the sums say nothing. A shot of two frames or more is one picture when
// both its cuts stand kStandOut times above every change within it; in a busy stretch, where
// every frame changes about as much, two candidates closer than the minimum shot are no such shot.
constexpr double kBlend = 0.75, kStandOut = 2.0;
// The strength above which a frame is a cut by itself, for the montage reading below: the default
// threshold.
constexpr double kMontageFloor = 12.0;

double levels(std::uint16_t hundredths) { return hundredths / 100.0; }
double share(std::uint16_t tenThousandths) { return tenThousandths / 10000.0; }

bool oneColour(const ShotSignal& s) { return share(s.edgeCells) < kFlatEdges; }
bool sameOrder(const ShotSignal& s) { return share(s.reordered) < kSameOrder; }

// For each frame, whether it is a flash of light or the return from one: neither starts a shot.
std::vector<bool> inFlashes(const std::vector<ShotSignal>& s) {
    std::vector<bool> out(s.size(), false);
    for (std::size_t i = 1; i < s.size(); ++i) {
        bool lit = true, flat = false;  // frames i to i + k - 1 so far
        for (std::size_t k = 1; k <= kFlashFrames && i + k < s.size(); ++k) {
            const ShotSignal& last = s[i + k - 1];
            lit = lit && (oneColour(last) || sameOrder(last));
            flat = flat || oneColour(last);
            if (!lit) break;
            const ShotSignal& back = s[i + k];
            if (!oneColour(last) && !sameOrder(back)) continue;
            auto across = [k](const ShotSignal& f) { return levels(k == 1 ? f.skipChange : k == 2 ? f.threeBackChange : f.fourBackChange); };
            const double toBefore = across(back);
            const double both = std::min(levels(s[i].change), levels(back.change));
            const double like = (flat ? kFlashShare : 1.0) * both;
            // What the shot moved over as many frames as lie between the return and the frame
            // before the flash, measured just before it and just after the return.
            const double motion = std::max(i >= k + 2 ? across(s[i - 1]) : 0.0, i + 2 * k + 1 < s.size() ? across(s[i + 2 * k + 1]) : 0.0);
            if (toBefore < like || (toBefore < both && toBefore < kFlashMotion * motion)) {
                for (std::size_t j = i; j <= i + k; ++j) out[j] = true;
                break;
            }
        }
    }
    return out;
}

// Whether frames first to second - 1, between two candidate cuts, are a shot of their own: a
// picture apart from those either side (a flash of light was taken out before), not a blend of
// them nor a stretch where every frame changes as much as a cut.
bool shotOfItsOwn(const std::vector<ShotSignal>& s, std::size_t first, std::size_t second) {
    const double into = levels(s[first].change), out = levels(s[second].change);
    if (second - first == 1) {
        const double steady = std::max(levels(s[first - 1].change), second + 1 < s.size() ? levels(s[second + 1].change) : 0.0);
        return std::min(into, out) >= kStandOut * steady && levels(s[second].skipChange) < kBlend * (into + out);
    }
    // By the mean change or by the cells that changed: a card on a still background changes few
    // cells by much, and the frames of its shot none.
    double within = 0, cellsWithin = 0;
    for (std::size_t j = first + 1; j < second; ++j) {
        within = std::max(within, levels(s[j].change)), cellsWithin = std::max(cellsWithin, share(s[j].changedCells));
    }
    const double cells = std::min(share(s[first].changedCells), share(s[second].changedCells));
    return std::min(into, out) >= kStandOut * within || (cells > 0 && cells >= kStandOut * cellsWithin);
}

}  // namespace

namespace {

// A frame's strength, and what it would be without the rule that lowered it, if one did.
struct Reading {
    double strength = 0, unruled = 0;
    std::optional<ShotRule> rule;
};

// With `passOver`, frames it marks are passed over as neighbours, as repeated frames are.
std::vector<Reading> readingsPassing(const std::vector<ShotSignal>& signal, const std::vector<bool>* passOver) {
    const std::size_t n = signal.size();
    auto counts = [&](std::size_t j) { return levels(signal[j].change) >= kRepeat && !(passOver && (*passOver)[j]); };
    std::vector<Reading> out(n);
    for (std::size_t i = 1; i < n; ++i) {
        double shifted = 0, histogram = 0, cells = 0;  // cells: the most any neighbour changed
        int count = 0;
        std::size_t before = 0, after = 0;
        auto take = [&](const ShotSignal& s) {
            shifted += levels(s.shiftedChange), histogram += share(s.histogramChange), cells = std::max(cells, share(s.changedCells));
            ++count;
        };
        for (std::size_t d = 1; d <= kReach; ++d) {
            if (before < kWindow && i > d && counts(i - d)) take(signal[i - d]), ++before;
            if (after < kWindow && i + d < n && counts(i + d)) take(signal[i + d]), ++after;
        }
        const double change = levels(signal[i].shiftedChange);
        const double spatialRatio = change / std::max(count ? shifted / count : 0.0, kSteadyLevels);
        const double histogramRatio = share(signal[i].histogramChange) / std::max(count ? histogram / count : 0.0, kSteadyShare);
        const double lead = std::pow(spatialRatio, kSpatialWeight) * std::pow(histogramRatio, 1.0 - kSpatialWeight);
        const double plain = levels(signal[i].change);
        const bool fadedOut = share(signal[i].edgeCells) < kFlatEdges && i >= 2 && levels(signal[i - 1].change) >= kFadeStep * plain &&
                              levels(signal[i].skipChange) >= kFadeReach * plain;
        const double contrast = std::max(levels(signal[i].contrast), levels(signal[i - 1].contrast));
        const double boost = std::clamp(kNormalContrast / std::max(contrast, kNormalContrast / kMostBoost), 1.0, kMostBoost);
        const double moving = std::min(boost * change, kMovingLeadScale * (lead - 1.0));
        const double still = std::min(kStillChangeScale * change, kStillLeadScale * (lead - 1.0));
        const double changed = share(signal[i].changedCells), content = share(signal[i].changedContent);
        // The share of the cells that hold content, changed or an edge in either picture.
        const double filled =
            content >= kPlainContent ? std::clamp(changed / content / kFullContent, kLeastContent, 1.0) : 1.0;
        const double cellLead = changed / std::max(cells, kSteadyCells * filled);
        const bool cardLike = content >= kCardContent && levels(signal[i].changedLevel) >= kCardLevels;
        const double card = cardLike ? std::min(kCellScale * 100.0 * changed / filled, kCellLeadScale * (cellLead - 1.0)) : 0.0;
        Reading& r = out[i];
        // A jump within a living scene may change as little of the content as a part of a screen.
        const double jump = std::max(jumpInLivingScene(signal, i), jumpAcrossMotion(signal, i));
        // Read again past the cuts (below), only the moving reading: a still picture that goes on
        // changing a little after a cut (a window drawn) leads still neighbours by far.
        r.unruled = passOver ? std::max(0.0, moving) : std::max({0.0, moving, still, card, jump, busyToCalm(signal, i)});
        if (content < kPartContent) {
            r.strength = jump;
            if (r.strength < r.unruled) r.rule = ShotRule::PartOfScreen;
        } else if (share(signal[i].moved) < kMovedShare) {
            r.rule = ShotRule::MovedOnScreen;
        } else if (fadedOut) {
            r.strength = std::max(0.0, card);
            if (r.strength < r.unruled) r.rule = ShotRule::Fade;
        } else {
            r.strength = r.unruled;
        }
    }
    return out;
}

// In a rapid montage a cut's neighbours are cuts too, and their changes hide its lead. So each
// frame is read again with the frames that read as cuts by themselves (above kMontageFloor)
// passed over as neighbours, and keeps the higher strength; not beside such a frame, since the
// frame after a cut often moves on from it (an encoder's first frame, a blend), and a shot of one
// frame has its own rule; and by the moving reading alone. The floor is fixed, not the threshold, so that a frame's strength is
// one number at every threshold.
std::vector<Reading> readings(const std::vector<ShotSignal>& signal) {
    std::vector<Reading> out = readingsPassing(signal, nullptr);
    std::vector<bool> strong(signal.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        strong[i] = out[i].strength > kMontageFloor;
        any = any || strong[i];
    }
    if (!any) return out;
    const std::vector<Reading> again = readingsPassing(signal, &strong);
    for (std::size_t i = 1; i + 1 < signal.size(); ++i) {
        if (strong[i - 1] || strong[i] || strong[i + 1] || again[i].strength <= out[i].strength) continue;
        out[i].strength = again[i].strength, out[i].unruled = std::max(out[i].unruled, again[i].unruled);
    }
    return out;
}

}  // namespace

std::vector<double> shotCutStrengths(const std::vector<ShotSignal>& signal) {
    std::vector<double> out;
    out.reserve(signal.size());
    for (const Reading& r : readings(signal)) out.push_back(r.strength);
    return out;
}

ShotDecision decideShots(const std::vector<ShotSignal>& signal, const ShotSettings& settings) {
    const std::vector<Reading> reading = readings(signal);
    const std::vector<bool> flash = inFlashes(signal);
    ShotDecision out;
    auto suppress = [&](std::size_t i, double strength, ShotRule rule) {
        out.suppressed.push_back({static_cast<std::int64_t>(i), strength, rule});
    };
    std::vector<std::size_t> candidates;
    for (std::size_t i = 1; i < signal.size(); ++i) {
        const Reading& r = reading[i];
        if (r.strength > settings.threshold) {
            if (flash[i]) suppress(i, r.strength, ShotRule::Flash);
            else candidates.push_back(i);
        } else if (r.rule && r.unruled > settings.threshold) {
            suppress(i, r.unruled, *r.rule);
        }
    }
    // Strongest first, so of a cluster closer than a shot the clearest change is kept.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](std::size_t a, std::size_t b) { return reading[a].strength > reading[b].strength; });
    const std::int64_t gap = std::max(settings.minShotFrames, 1);
    std::set<std::int64_t> cuts;
    auto ownPicture = [&](std::int64_t first, std::int64_t second) {
        return shotOfItsOwn(signal, static_cast<std::size_t>(first), static_cast<std::size_t>(second));
    };
    // A candidate too close to a stronger cut is tried again once weaker ones are placed: a cut
    // between the two may make its frames a shot of their own (a montage of shots of 2 and 3
    // frames, decided strongest first). Cuts are only added, so the passes end.
    for (bool grew = true; grew;) {
        grew = false;
        std::vector<std::size_t> waiting;
        for (const std::size_t c : candidates) {
            const auto at = static_cast<std::int64_t>(c);
            const auto next = cuts.lower_bound(at);
            const bool tooClose = (next != cuts.end() && *next - at < gap && !ownPicture(at, *next)) ||
                                  (next != cuts.begin() && at - *std::prev(next) < gap && !ownPicture(*std::prev(next), at));
            if (tooClose) waiting.push_back(c);
            else cuts.insert(at), grew = true;
        }
        candidates.swap(waiting);
    }
    for (const std::size_t c : candidates) suppress(c, reading[c].strength, ShotRule::MinimumShot);
    out.cuts.assign(cuts.begin(), cuts.end());
    out.transitions = findTransitions(signal, out.cuts);
    std::sort(out.suppressed.begin(), out.suppressed.end(),
              [](const ShotSuppression& a, const ShotSuppression& b) { return a.frame < b.frame; });
    return out;
}

std::vector<std::int64_t> decideShotCuts(const std::vector<ShotSignal>& signal, const ShotSettings& settings) {
    return decideShots(signal, settings).cuts;
}

}  // namespace kestrin
