/*
 * Turns the tempo and time signature events of a MIDI file into sorted tables that are searched
 * for conversions between ticks and seconds and for bar lines. Each `of` gathers events from every
 * track, and the constructors fold them into entries starting at tick 0, so a lookup finds an
 * entry even in a file without such events. Lookups binary-search for the last entry at or before
 * the position and work on from its start. The tables are not changed after construction.
 */
#include "conform/midi_clock.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

MidiClock MidiClock::of(const MidiFile& file) {
    std::vector<Tempo> tempos;
    for (const MidiTrack& track : file.tracks) {
        for (const MidiEvent& e : track.events) {
            if (Meter::validTempo(e)) {
                // The tempo is stored high byte first: 07 A1 20 gives 500000 microseconds a
                // quarter.
                const std::uint32_t micros = std::uint32_t{e.data[0]} << 16 | std::uint32_t{e.data[1]} << 8 | e.data[2];
                // A tempo of zero would stop time; such an event is passed over.
                if (micros > 0) tempos.push_back({e.tick, micros});
            }
        }
    }
    // Tracks are gathered one after another, so ticks arrive out of order, while the constructor
    // needs them ascending. Stability lets the later gathered of two tempos on one tick win there.
    std::stable_sort(tempos.begin(), tempos.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
    return MidiClock(file.division, std::move(tempos));
}

MidiClock::MidiClock(const MidiDivision& division, std::vector<Tempo> tempos) : division_(division) {
    const double ppq = division.smpte() ? 1.0 : division.ticksPerQuarter;
    auto perTick = [&](std::uint32_t micros) {
        // With 480 ticks a quarter and 500000 microseconds, a tick lasts 0.5 / 480 seconds. Under
        // SMPTE the tempo is ignored and every segment gets the same tick length.
        return division.smpte() ? 1.0 / division.smpteTicksPerSecond() : micros / 1e6 / ppq;
    };
    segments_.push_back({0.0, 0.0, perTick(kDefaultTempo), kDefaultTempo});
    for (const Tempo& t : tempos) {
        Segment& last = segments_.back();
        const double tick = static_cast<double>(std::max<std::int64_t>(0, t.tick));
        // A tempo on the segment's own tick replaces its rate, which avoids segments of no length.
        // Negative ticks are clamped and so land on the first segment.
        if (tick == last.tick) {
            last.secondsPerTick = perTick(t.microsPerQuarter);
            last.micros = t.microsPerQuarter;
            continue;
        }
        // Start times accumulate: at 480 ticks a quarter, a change at tick 960 after the default
        // tempo starts at 1.0 second.
        segments_.push_back({tick, last.seconds + (tick - last.tick) * last.secondsPerTick, perTick(t.microsPerQuarter),
                             t.microsPerQuarter});
    }
}

double MidiClock::seconds(double tick) const {
    // A tick exactly on a change belongs to the new segment. Ticks below zero extend the first
    // segment backwards into negative seconds.
    auto it = std::upper_bound(segments_.begin(), segments_.end(), tick, [](double t, const Segment& s) { return t < s.tick; });
    const Segment& s = it == segments_.begin() ? segments_.front() : *(it - 1);
    return s.seconds + (tick - s.tick) * s.secondsPerTick;
}

double MidiClock::ticks(double seconds) const {
    auto it = std::upper_bound(segments_.begin(), segments_.end(), seconds,
                               [](double t, const Segment& s) { return t < s.seconds; });
    const Segment& s = it == segments_.begin() ? segments_.front() : *(it - 1);
    return s.tick + (seconds - s.seconds) / s.secondsPerTick;
}

std::uint32_t MidiClock::tempoAt(double tick) const {
    auto it = std::upper_bound(segments_.begin(), segments_.end(), tick, [](double t, const Segment& s) { return t < s.tick; });
    return it == segments_.begin() ? kDefaultTempo : (it - 1)->micros;
}

double Meter::beatTicks(std::uint16_t ticksPerQuarter) const {
    // At 480 ticks a quarter, a denominator power of 3 (an eighth) gives 4 * 480 / 8 = 240.
    return 4.0 * ticksPerQuarter / std::ldexp(1.0, std::min<int>(denominatorPower, 30));
}

Meter Meter::of(const MidiEvent& e) {
    Meter m;
    if (e.data.size() >= 2) {
        m.numerator = e.data[0];
        m.denominatorPower = e.data[1];
    }
    if (e.data.size() >= 4) {
        m.clocks = e.data[2];
        m.thirtySeconds = e.data[3];
    }
    return m;
}

MidiEvent Meter::event(std::int64_t tick) const {
    return {tick, 0xFF, midi::kTimeSignature, {numerator, denominatorPower, clocks, thirtySeconds}};
}

BarGrid::BarGrid(std::uint16_t ticksPerQuarter, std::vector<Change> changes) : ticksPerQuarter_(ticksPerQuarter) {
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.tick < b.tick; });
    changes_.push_back({0, Meter{}});
    for (const Change& c : changes) {
        // A meter of no length cannot lay out bars; it is passed over.
        if (c.meter.numerator == 0 || c.meter.denominatorPower > 30) continue;
        // On equal ticks the later change wins, and one at or below tick 0 overwrites the initial
        // 4/4.
        if (c.tick <= changes_.back().tick) changes_.back().meter = c.meter;
        else changes_.push_back(c);
    }
}

BarGrid BarGrid::of(const MidiFile& file) {
    std::vector<Change> changes;
    for (const MidiTrack& track : file.tracks) {
        for (const MidiEvent& e : track.events) {
            if (Meter::valid(e)) changes.push_back({e.tick, Meter::of(e)});
        }
    }
    // SMPTE has no ticks per quarter, so 480 only fills the field; `conductorOf` leaves bars out
    // for such files.
    return BarGrid(file.division.smpte() ? 480 : file.division.ticksPerQuarter, std::move(changes));
}

Meter BarGrid::meterAt(double tick) const {
    auto it = std::upper_bound(changes_.begin(), changes_.end(), tick, [](double t, const Change& c) { return t < static_cast<double>(c.tick); });
    return it == changes_.begin() ? changes_.front().meter : (it - 1)->meter;
}

double BarGrid::nextBarLine(double tick) const {
    auto it = std::upper_bound(changes_.begin(), changes_.end(), tick, [](double t, const Change& c) { return t < static_cast<double>(c.tick); });
    const Change& c = it == changes_.begin() ? changes_.front() : *(it - 1);
    const double bar = c.meter.barTicks(ticksPerQuarter_);
    // A tick a hair past a bar line counts as on it.
    const double bars = std::ceil((tick - static_cast<double>(c.tick)) / bar - 1e-9);
    const double line = static_cast<double>(c.tick) + bars * bar;
    // A meter change cuts the running bar short: with bars of 1920 ticks, tick 2000 leads to 3840,
    // but a change at 3000 is returned instead.
    if (it != changes_.end() && static_cast<double>(it->tick) <= line) return static_cast<double>(it->tick);
    return line;
}

}  // namespace kestrin
