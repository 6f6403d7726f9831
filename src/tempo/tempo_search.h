#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tempo/beat_grid.h"
#include "tempo/hit.h"
#include "tempo/tempo_terms.h"

namespace kestrin {

// Where bar 1 beat 1 falls: on a hit the user picks, at the scan start, or wherever the hits
// fit best; or on a frame already found, so a tempo picked from a list is written as listed.
enum class DownbeatRule { OnHit, AtScanStart, Free, AtFrame };

struct TempoSearch {
    std::size_t rateRow = 0;
    double lowBpm = 60.0;
    double highBpm = 180.0;
    double step = 1.0;
    BeatUnit unit = BeatUnit::Quarter;
    Meter meter;
    Landing landing = Landing::Beats;
    DownbeatRule downbeat = DownbeatRule::Free;
    std::size_t downbeatHit = 0;      // index into the hits, for OnHit
    std::int64_t scanStartFrame = 0;  // for AtScanStart
    double downbeatFrame = 0.0;       // for AtFrame, from the session start
    double toleranceFrames = 0.5;
    std::size_t results = 10;
    bool operator==(const TempoSearch&) const = default;
};

// Important hits count this many times over the others in the ranking and in the free phase.
inline constexpr double kImportantWeight = 4.0;

struct HitPlace {
    BarBeatTick where;
    double framesOff = 0.0;
    bool within = false;  // within the search's tolerance
};

// One tempo as it fits the hits.
struct TempoFit {
    double bpm = 0.0;
    BeatGrid grid;
    // The weighted mean frames off as a fraction of what hits at random would miss by (a quarter
    // of the landing spacing), so that a grid twice as dense does not win by being dense.
    double score = 0.0;
    std::optional<double> importantMean, importantMax;  // none without important hits
    std::optional<double> otherMean;                    // none without other hits
    std::size_t within = 0;
    std::vector<HitPlace> places;  // one per hit, in order
};

// The grid of `bpm` from a given downbeat, and every figure of the hits against it.
TempoFit fitAt(std::span<const Hit> hits, const TempoSearch& search, double bpm, double downbeat);

// `bpm` with its downbeat by the search's rule (the best phase when free).
TempoFit fitTempo(std::span<const Hit> hits, const TempoSearch& search, double bpm);

// The best tempos of the range, best first: each a local best along the tempo axis, so the
// list does not fill up with the neighbours of one tempo. Empty without hits or with a range
// that holds no tempo.
std::vector<TempoFit> findTempos(std::span<const Hit> hits, const TempoSearch& search);

// The tempos searched: low, low + step, ... up to high.
std::vector<double> tempoSteps(const TempoSearch& search);

}  // namespace kestrin
