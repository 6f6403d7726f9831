#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tempo/beat_grid.h"
#include "tempo/hit.h"
#include "tempo/tempo_search.h"

namespace kestrin {

// A tempo from one hit on: the first section starts at hit 0 with its downbeat by the search's
// rule; every later one has its bar 1 beat 1 on its first hit.
struct TempoSection {
    std::size_t firstHit = 0;
    double bpm = 120.0;
    bool operator==(const TempoSection&) const = default;
};

// A stretch of steady tempo and one time signature. A fitted stretch is the odd bar that lets
// the next stretch begin exactly where it must: the session start before a downbeat (the
// pickup's first bar) or the end of a section before the next one's downbeat. Its tempo is
// whatever makes its length of thirty-second notes fill that time.
struct TempoSegment {
    BeatGrid grid;                   // starts at grid.downbeat, its bar grid.firstBar
    std::int64_t thirtySeconds = 0;  // the stretch's length; 0 for the open last one
    bool fitted = false;
    std::size_t section = 0;
};

// The sections laid out from the session start, each at its tempo as the tempo file writes it
// (whole microseconds a quarter note), so what the map says of a hit is what the file shows: before the first downbeat whole bars of the
// first tempo back to the bar that the session start cuts, which is fitted; between sections,
// whole bars and a fitted last bar. Sections must come in order of their first hit, the first
// at hit 0; an empty list or no hits gives no segments.
struct TempoMap {
    std::size_t rateRow = 0;
    double toleranceFrames = 0.5;
    std::vector<TempoSegment> segments;

    // The segment a frame lies in (the first for frames before it).
    const TempoSegment& at(double frame) const;
    HitPlace place(double frame) const;
    std::vector<double> downbeats;  // each section's first downbeat (frames)
};

TempoMap tempoMapOf(std::span<const Hit> hits, const TempoSearch& search, std::span<const TempoSection> sections);

// Each section's ranked tempos: the first with the search's downbeat rule over the hits before
// the second section's first hit, every later one over its own hits from its downbeat.
std::vector<std::vector<TempoFit>> findSectionTempos(std::span<const Hit> hits, const TempoSearch& search,
                                                     std::span<const std::size_t> splits);

}  // namespace kestrin
