#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "conform/alignment.h"
#include "conform/midi_file.h"

// A made-up cue and re-edits of its picture with their known answer, for the MIDI conform's
// tests and its benchmark.
namespace kestrin::cue {

// A cue's tempo map, written out in the test's own words: a tempo from its tick, a meter from
// its tick (on a bar line of the one before).
struct TempoPoint {
    std::int64_t tick;
    std::uint32_t micros;
};
struct MeterPoint {
    std::int64_t tick;
    std::uint8_t numerator, denominatorPower;
};

struct CueShape {
    std::uint16_t ticksPerQuarter = 480;
    std::vector<TempoPoint> tempos;
    std::vector<MeterPoint> meters;
    std::int64_t lengthTicks = 0;
    std::size_t tracks = 3;  // the conductor, then tracks of notes
    std::int64_t noteEvery = 0;  // ticks between note starts on each note track (a beat by default)
};

// Two tempos (100, then 120 a minute after two bars, at 4.8 s) and a meter change (4/4, then
// 3/4 two bars later, at 8.8 s), 24 bars long.
CueShape twoTempos(std::uint16_t ticksPerQuarter);

// Format 1: the conductor (track name, tempos, meters), then note tracks, each note a half of
// its spacing long, on a channel and key of its own per track, and one long note a bar in
// the last track, which runs over change points.
MidiFile makeCue(const CueShape& shape);

// Seconds of a tick under a tempo map given in its own words.
double secondsOf(double tick, const std::vector<TempoPoint>& tempos, std::uint16_t ticksPerQuarter);
double tickOf(double seconds, const std::vector<TempoPoint>& tempos, std::uint16_t ticksPerQuarter);

// A new version made of pieces [from, to) of a source whose first `oldLength` frames are the
// old version; frames beyond are new material.
using Pieces = std::vector<std::pair<std::int64_t, std::int64_t>>;
std::vector<Stretch> stretchesOf(const Pieces& pieces, std::int64_t oldLength);
std::int64_t lengthOf(const Pieces& pieces);
// The new frame that shows old frame position `p`, if one does; the first piece holding it.
std::optional<double> newPosition(const Pieces& pieces, std::int64_t oldLength, double p);

}  // namespace kestrin::cue
