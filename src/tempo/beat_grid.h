#pragma once

#include <cstdint>

#include "tempo/tempo_terms.h"

namespace kestrin {

// Ticks of a bar|beat|tick as sequencers commonly show them.
inline constexpr int kDisplayTicksPerQuarter = 960;

struct BarBeatTick {
    std::int64_t bar = 1;  // bar 1 begins at the downbeat; a pickup is bar 0 and before
    int beat = 1;          // the meter's counted beat (its denominator note), from 1
    int tick = 0;          // of kDisplayTicksPerQuarter a quarter note
    bool operator==(const BarBeatTick&) const = default;
};

// A steady tempo laid from a downbeat, all in frames from the session start: where its bars,
// beats and landing lines fall, and how far a frame lies from the nearest line.
struct BeatGrid {
    double downbeat = 0.0;       // the frame (maybe fractional) of bar `firstBar` beat 1
    double quarterFrames = 1.0;  // a quarter note's length
    Meter meter;
    double lineQuarters = 1.0;   // spacing of the landing lines
    std::int64_t firstBar = 1;

    double lineFrames() const { return lineQuarters * quarterFrames; }
    // Frames from `frame` to its nearest landing line, never negative.
    double framesOff(double frame) const;
    // Where `frame` lies in bars, beats and ticks, rounded to the nearest tick.
    BarBeatTick place(double frame) const;
};

// A quarter note's length in frames at `bpm` beats of `unit` per minute and `fps`.
double quarterFramesAt(double bpm, BeatUnit unit, double fps);

// A quarter note at `bpm` as a Standard MIDI File can state it: whole microseconds, the nearest.
std::int64_t writtenMicrosPerQuarter(double bpm, BeatUnit unit);
// That written quarter note's length in frames.
double writtenQuarterFrames(double bpm, BeatUnit unit, double fps);

}  // namespace kestrin
