/*
 * Places frames on a steady grid as a distance to the nearest landing line or as bar, beat and
 * tick, and turns tempos into quarter-note lengths in frames.
 */
#include "tempo/beat_grid.h"

#include <cmath>

namespace kestrin {

double BeatGrid::framesOff(double frame) const {
    const double line = lineFrames();
    const double phase = (frame - downbeat) / line;
    return std::abs(phase - std::round(phase)) * line;
}

BarBeatTick BeatGrid::place(double frame) const {
    // Rounding before the split lets a frame a hair short of a bar line carry into the next bar.
    const auto ticks = static_cast<std::int64_t>(std::llround((frame - downbeat) / quarterFrames * kDisplayTicksPerQuarter));
    const auto barTicks = static_cast<std::int64_t>(std::llround(barQuarters(meter) * kDisplayTicksPerQuarter));
    const auto beatTicks = static_cast<std::int64_t>(std::llround(meterBeatQuarters(meter) * kDisplayTicksPerQuarter));
    // Floor division, so a pickup counts back from bar 0's first beat as a bar does.
    std::int64_t bar = ticks / barTicks;
    std::int64_t inBar = ticks % barTicks;
    // In 4/4, tick -960 becomes 2880 in the bar before: beat 4.
    if (inBar < 0) {
        inBar += barTicks;
        --bar;
    }
    return {firstBar + bar, static_cast<int>(inBar / beatTicks) + 1, static_cast<int>(inBar % beatTicks)};
}

double quarterFramesAt(double bpm, BeatUnit unit, double fps) { return 60.0 / bpm / quartersPerBeat(unit) * fps; }

std::int64_t writtenMicrosPerQuarter(double bpm, BeatUnit unit) {
    return std::llround(60e6 / (bpm * quartersPerBeat(unit)));
}

double writtenQuarterFrames(double bpm, BeatUnit unit, double fps) {
    return static_cast<double>(writtenMicrosPerQuarter(bpm, unit)) / 1e6 * fps;
}

}  // namespace kestrin
