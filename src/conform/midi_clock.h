#pragma once

#include <cstdint>
#include <vector>

#include "conform/midi_file.h"

namespace kestrin {

// Ticks and seconds of a MIDI file through its tempo map, or through its SMPTE division, where
// tempo changes nothing. Before the first tempo event the file runs at 120 a minute.
class MidiClock {
public:
    struct Tempo {
        std::int64_t tick = 0;
        std::uint32_t microsPerQuarter = 500000;
    };

    // The tempo events of every track, as format 1 allows them anywhere.
    static MidiClock of(const MidiFile& file);
    MidiClock(const MidiDivision& division, std::vector<Tempo> tempos);

    double seconds(double tick) const;
    double ticks(double seconds) const;
    // The tempo in force at `tick`, its events there included.
    std::uint32_t tempoAt(double tick) const;
    const MidiDivision& division() const { return division_; }

    static constexpr std::uint32_t kDefaultTempo = 500000;

private:
    struct Segment {
        double tick, seconds, secondsPerTick;
        std::uint32_t micros;
    };
    MidiDivision division_;
    std::vector<Segment> segments_;  // from tick 0, ascending
};

// A time signature as its event says it: numerator, denominator as a power of two, MIDI clocks
// a click and 32nd notes a quarter.
struct Meter {
    std::uint8_t numerator = 4, denominatorPower = 2, clocks = 24, thirtySeconds = 8;

    // A bar's ticks at `ticksPerQuarter`, and a beat's (a note of the denominator).
    double beatTicks(std::uint16_t ticksPerQuarter) const;
    double barTicks(std::uint16_t ticksPerQuarter) const { return numerator * beatTicks(ticksPerQuarter); }
    static Meter of(const MidiEvent& timeSignature);
    // A time signature that lays out bars: a numerator, and a denominator a real note has.
    static bool valid(const MidiEvent& e) {
        return e.isMeta(0x58) && e.data.size() >= 2 && e.data[0] > 0 && e.data[1] <= 30;
    }
    // A tempo event that says a tempo: three bytes, not zero.
    static bool validTempo(const MidiEvent& e) {
        return e.isMeta(0x51) && e.data.size() == 3 && (e.data[0] | e.data[1] | e.data[2]) != 0;
    }
    MidiEvent event(std::int64_t tick) const;
    bool operator==(const Meter&) const = default;
    bool sameBar(const Meter& other) const { return numerator == other.numerator && denominatorPower == other.denominatorPower; }
};

// Where the bars of a file lie: each time signature starts a bar and bars of its length follow.
// Before the first the bars are 4/4 from tick 0.
class BarGrid {
public:
    struct Change {
        std::int64_t tick = 0;
        Meter meter;
    };
    BarGrid(std::uint16_t ticksPerQuarter, std::vector<Change> changes);
    static BarGrid of(const MidiFile& file);

    Meter meterAt(double tick) const;
    // The first bar line at or after `tick`.
    double nextBarLine(double tick) const;

private:
    std::uint16_t ticksPerQuarter_;
    std::vector<Change> changes_;  // from tick 0, ascending
};

}  // namespace kestrin
