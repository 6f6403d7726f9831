/*
 * Scores a range of tempos by how closely the hits fall on each one's landing lines, and returns
 * the best as full fits. findTempos gives every step a cheap score, from a fixed downbeat or the
 * best phase, keeps the local minima, and only for these chooses a bar line and places each hit.
 * fitTempo does the same for a single tempo, and both end in fitAt. Hits are measured from the
 * first one while a phase is sought, then shifted back to session frames.
 */
#include "tempo/tempo_search.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "tempo/phase_fit.h"
#include "tempo/session_clock.h"

namespace kestrin {
namespace {

constexpr std::size_t kMaxThreads = 4;
constexpr std::size_t kWorkPerThread = 200'000;  // tempos times hits: below it a thread costs more than it saves

double weightOf(const Hit& hit) { return hit.important ? kImportantWeight : 1.0; }

double totalWeight(std::span<const Hit> hits) {
    double total = 0.0;
    for (const Hit& h : hits) total += weightOf(h);
    return total;
}

BeatGrid gridAt(const TempoSearch& search, double bpm, double downbeat) {
    BeatGrid grid;
    grid.downbeat = downbeat;
    grid.quarterFrames = quarterFramesAt(bpm, search.unit, framesPerSecond(search.rateRow));
    grid.meter = search.meter;
    grid.lineQuarters = gridQuarters(search.landing, search.unit);
    return grid;
}

// How strongly the hits mark `downbeat` as the start of a bar: a hit on a bar line counts most,
// one on a beat less, one between beats not at all.
double downbeatStrength(std::span<const Hit> hits, const BeatGrid& grid, BeatUnit unit) {
    const double bar = barQuarters(grid.meter);
    const double beat = quartersPerBeat(unit);
    auto onMultiple = [](double q, double of) {
        const double x = q / of;
        return std::abs(x - std::round(x)) < 1e-6;
    };
    double strength = 0.0;
    for (const Hit& h : hits) {
        const double line = std::round((static_cast<double>(h.frame) - grid.downbeat) / grid.lineFrames());
        const double q = line * grid.lineQuarters;
        if (onMultiple(q, bar)) {
            strength += 3.0 * weightOf(h);
        } else if (onMultiple(q, beat)) {
            strength += weightOf(h);
        }
    }
    return strength;
}

// The bar line, among the landing lines of `offset`, that the hits mark best, taken within the
// bar that ends at the first hit, so the first hit lies in bar 1.
double freeDownbeat(std::span<const Hit> hits, const TempoSearch& search, double bpm, double offset) {
    BeatGrid grid = gridAt(search, bpm, offset);
    const double first = static_cast<double>(hits.front().frame);
    const double line = grid.lineFrames();
    const double barFrames = barQuarters(search.meter) * grid.quarterFrames;
    // The last landing line at or before the first hit; the allowance keeps a hit that lies on a
    // line from rounding down to the line before.
    double candidate = offset + std::floor((first - offset) / line + 1e-9) * line;
    // Starting from the first candidate gives an answer even when lines are wider apart than a bar
    // and the loop may not run.
    double best = candidate, bestStrength = -1.0;
    // Steps back through less than one bar. With the first hit at 30, lines every 12 frames from
    // offset 2 and 48-frame bars, it tries 26, 14, 2 and -10.
    for (; candidate > first - barFrames + 1e-9; candidate -= line) {
        grid.downbeat = candidate;
        const double strength = downbeatStrength(hits, grid, search.unit);
        // Strictly greater, so a tie keeps the later line, nearer the first hit.
        if (strength > bestStrength) {
            bestStrength = strength;
            best = candidate;
        }
    }
    return best;
}

std::optional<double> fixedDownbeat(std::span<const Hit> hits, const TempoSearch& search) {
    switch (search.downbeat) {
        // An index past the end means the last hit. The hits must not be empty, or size() - 1
        // would wrap round; both callers return before this for an empty list.
        case DownbeatRule::OnHit: return static_cast<double>(hits[std::min(search.downbeatHit, hits.size() - 1)].frame);
        case DownbeatRule::AtScanStart: return static_cast<double>(search.scanStartFrame);
        case DownbeatRule::AtFrame: return search.downbeatFrame;
        case DownbeatRule::Free: break;
    }
    return std::nullopt;
}

}  // namespace

std::vector<double> tempoSteps(const TempoSearch& search) {
    std::vector<double> bpms;
    // Written as !(x > 0) so that a NaN step or low tempo is turned away too.
    if (!(search.step > 0) || !(search.lowBpm > 0) || search.highBpm < search.lowBpm) return bpms;
    // The allowance keeps the top tempo when division falls just short: 60 to 60.3 by 0.1 gives a
    // quotient slightly under 3, yet should yield four tempos.
    const auto count = static_cast<std::int64_t>(std::floor((search.highBpm - search.lowBpm) / search.step + 1e-9)) + 1;
    bpms.reserve(static_cast<std::size_t>(count));
    // Each tempo from its index, so thousands of steps gather no rounding.
    for (std::int64_t k = 0; k < count; ++k) bpms.push_back(search.lowBpm + static_cast<double>(k) * search.step);
    return bpms;
}

TempoFit fitAt(std::span<const Hit> hits, const TempoSearch& search, double bpm, double downbeat) {
    TempoFit fit;
    fit.bpm = bpm;
    fit.grid = gridAt(search, bpm, downbeat);
    double importantSum = 0.0, otherSum = 0.0, weighted = 0.0, importantMax = 0.0;
    std::size_t important = 0;
    for (const Hit& h : hits) {
        const double frame = static_cast<double>(h.frame);
        HitPlace place{fit.grid.place(frame), fit.grid.framesOff(frame), false};
        place.within = place.framesOff <= search.toleranceFrames + 1e-9;
        fit.within += place.within ? 1 : 0;
        weighted += weightOf(h) * place.framesOff;
        if (h.important) {
            ++important;
            importantSum += place.framesOff;
            importantMax = std::max(importantMax, place.framesOff);
        } else {
            otherSum += place.framesOff;
        }
        fit.places.push_back(place);
    }
    // Each mean is set only when its group has hits, which avoids dividing by zero.
    if (important > 0) {
        fit.importantMean = importantSum / static_cast<double>(important);
        fit.importantMax = importantMax;
    }
    if (important < hits.size()) fit.otherMean = otherSum / static_cast<double>(hits.size() - important);
    const double total = totalWeight(hits);
    fit.score = total > 0 ? weighted / total / (fit.grid.lineFrames() / 4.0) : 0.0;
    return fit;
}

TempoFit fitTempo(std::span<const Hit> hits, const TempoSearch& search, double bpm) {
    if (hits.empty()) return fitAt(hits, search, bpm, 0.0);
    if (const auto fixed = fixedDownbeat(hits, search)) return fitAt(hits, search, bpm, *fixed);
    std::vector<double> points(hits.size()), weights(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        points[i] = static_cast<double>(hits[i].frame - hits.front().frame);
        weights[i] = weightOf(hits[i]);
    }
    const double line = quarterFramesAt(bpm, search.unit, framesPerSecond(search.rateRow)) *
                        gridQuarters(search.landing, search.unit);
    const PhaseFit phase = PhaseFitter().best(points, weights, line);
    // The phase was found relative to the first hit, so that frame is added back.
    const double offset = phase.offset + static_cast<double>(hits.front().frame);
    return fitAt(hits, search, bpm, freeDownbeat(hits, search, bpm, offset));
}

std::vector<TempoFit> findTempos(std::span<const Hit> hits, const TempoSearch& search) {
    const std::vector<double> bpms = tempoSteps(search);
    if (hits.empty() || bpms.empty()) return {};
    const double fps = framesPerSecond(search.rateRow);
    const double lineQuarters = gridQuarters(search.landing, search.unit);
    const std::optional<double> fixed = fixedDownbeat(hits, search);
    const double total = totalWeight(hits);

    std::vector<double> points(hits.size()), weights(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // From the first hit, so residues keep their precision however late the hits are.
        points[i] = static_cast<double>(hits[i].frame - hits.front().frame);
        weights[i] = weightOf(hits[i]);
    }
    const double origin = static_cast<double>(hits.front().frame);
    std::vector<double> scores(bpms.size()), offsets(bpms.size());
    auto scoreRange = [&](std::size_t from, std::size_t to) {
        // One fitter for each run, since it keeps buffers and an order between calls and cannot be
        // shared by threads. The runs write separate elements of scores and offsets, so no lock is
        // needed.
        PhaseFitter fitter;
        for (std::size_t k = from; k < to; ++k) {
            const double line = quarterFramesAt(bpms[k], search.unit, fps) * lineQuarters;
            PhaseFit phase;
            if (fixed) {
                // May be negative or longer than a line's spacing; costAt rounds to the nearest
                // line, so it need not be reduced first.
                phase.offset = *fixed - origin;
                phase.cost = PhaseFitter::costAt(points, weights, line, phase.offset);
            } else {
                phase = fitter.best(points, weights, line);
            }
            // The same scale as fitAt's score, so tempos with different line spacings compare
            // fairly.
            scores[k] = phase.cost / total / (line / 4.0);
            offsets[k] = phase.offset + origin;
        }
    };
    // A wide, fine search is split over a few threads, each with a run of neighbouring tempos
    // so that its fitter's order from the last period still helps.
    const std::size_t threads =
        bpms.size() * hits.size() < kWorkPerThread ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxThreads);
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t) {
        // Each run starts where the one before ends: 10 tempos on 4 threads split at 2, 5 and 7.
        pool.emplace_back(scoreRange, bpms.size() * t / threads, bpms.size() * (t + 1) / threads);
    }
    // The calling thread takes the first run; all must be joined before the scores are read below.
    scoreRange(0, bpms.size() / threads);
    for (std::thread& thread : pool) thread.join();

    std::vector<std::size_t> minima;
    for (std::size_t k = 0; k < bpms.size(); ++k) {
        // Keeping only local minima stops the close neighbours of one good tempo from filling the
        // results. In a run of equal scores only the last can qualify, and the ends of the range
        // need to beat just their one neighbour.
        const bool belowLeft = k == 0 || scores[k] <= scores[k - 1];
        const bool belowRight = k + 1 == bpms.size() || scores[k] < scores[k + 1];
        if (belowLeft && belowRight) minima.push_back(k);
    }
    // Equal scores go to the slower tempo: the simpler reading of the same hits.
    std::stable_sort(minima.begin(), minima.end(), [&](std::size_t a, std::size_t b) { return scores[a] < scores[b]; });
    if (minima.size() > search.results) minima.resize(search.results);

    std::vector<TempoFit> fits;
    for (const std::size_t k : minima) {
        // The chosen bar line is one of the landing lines already scored, so picking it does not
        // change how far the hits lie from the grid.
        const double downbeat = fixed ? *fixed : freeDownbeat(hits, search, bpms[k], offsets[k]);
        fits.push_back(fitAt(hits, search, bpms[k], downbeat));
    }
    return fits;
}

}  // namespace kestrin
