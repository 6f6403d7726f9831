#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "conform/alignment.h"
#include "conform/midi_file.h"

namespace kestrin {

// Where both versions lie on the MIDI file's clock: tick 0 is the session start, the first
// frame of either version `videoStart` seconds after it, each frame `frameSeconds` long.
struct PictureClock {
    double videoStart = 0;
    double frameSeconds = 1.0 / 25;
    std::int64_t oldLength = 0, newLength = 0;
    std::uint32_t fps = 25;  // for the markers' durations
};

struct ConformOptions {
    bool dropRemoved = false;  // rather than keep them on a track named "removed"
};

// A note that ran from kept picture into a change point, and was ended there.
struct CutNote {
    std::size_t track = 0;
    std::uint8_t channel = 0, key = 0;
    double newFrame = 0;         // where it starts in the new version, in frames from its first
    std::int64_t cutFrame = 0;   // where it now ends
};

// A bar of the new tempo map cut short by a change point: it lasts `beats` of its meter's
// `numerator`.
struct BrokenBar {
    std::int64_t tick = 0;     // where the bar starts
    double newFrame = 0;       // and in frames of the new version
    double beats = 0;
    std::uint8_t numerator = 4, denominatorPower = 2;
};

struct MidiConform {
    MidiFile file;
    std::int64_t kept = 0;      // events on kept picture (or before or after the picture)
    std::int64_t moved = 0;     // of those, the ones on another tick than before
    std::int64_t removed = 0;   // events of removed picture, on the "removed" track or dropped
    std::vector<CutNote> cuts;  // in the order of their new end
    std::vector<BrokenBar> bars;
    std::int64_t markers = 0;   // "removed ..." and "new ..." markers added
    // The furthest any kept event lies from its picture position, in ticks of the new file:
    // what rounding to the division leaves.
    double largestTimingChange = 0;
};

// Re-times `old`, written against the old version, to the new version the alignment
// describes: each event goes to the new frame that shows the picture its time fell on, at the
// same part of the frame (picture shown twice: where it is first shown). Tempo and meter events keep their picture; the tempo of a kept
// stretch is stated again where it now starts, so its bars keep their picture, and a meter is
// stated again on its first bar line; inserted picture runs at the tempo in force. Events
// before the first frame stay; those after the last move with the end of the picture; setup
// events at tick 0 stay there. Events of removed picture go, kept apart in time as they were,
// to where the picture was cut, on a track "removed" of their own. Notes running into a change
// point end there. A marker tells each removed and each inserted stretch.
MidiConform conformMidi(const MidiFile& old, std::span<const Stretch> stretches, const PictureClock& picture,
                        const ConformOptions& options = {});

}  // namespace kestrin
