/*
 * Builds a synthetic MIDI cue from a shape and works out by its own arithmetic where ticks and
 * frames should land after an edit. makeCue turns the shape's tempos, meters and spacing into
 * events, while secondsOf and tickOf walk the same tempo list to convert either way. The piece
 * functions lay an edit's pieces end to end, so the running total of their lengths gives each
 * one's start in the new version. Tempo lists must be in ascending tick order, because both walks
 * stop at the first change that lies too late.
 */
#include "midi_cue.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrin::cue {

CueShape twoTempos(std::uint16_t ppq) {
    CueShape s;
    s.ticksPerQuarter = ppq;
    const std::int64_t bar4 = 4 * ppq, bar3 = 3 * ppq;
    s.tempos = {{0, 600000}, {2 * bar4, 500000}};
    s.meters = {{0, 4, 2}, {4 * bar4, 3, 2}};
    s.lengthTicks = 4 * bar4 + 20 * bar3;
    s.noteEvery = ppq;
    return s;
}

MidiFile makeCue(const CueShape& shape) {
    MidiFile file;
    file.format = 1;
    file.division.ticksPerQuarter = shape.ticksPerQuarter;
    MidiTrack conductor;
    const std::string name = "cue 1m1";
    conductor.events.push_back({0, 0xFF, midi::kTrackName, {name.begin(), name.end()}});
    std::vector<MidiEvent> timed;
    for (const TempoPoint& t : shape.tempos) {
        timed.push_back({t.tick, 0xFF, midi::kTempo,
                         {static_cast<std::uint8_t>(t.micros >> 16), static_cast<std::uint8_t>(t.micros >> 8),
                          static_cast<std::uint8_t>(t.micros)}});
    }
    for (const MeterPoint& m : shape.meters) timed.push_back({m.tick, 0xFF, midi::kTimeSignature, {m.numerator, m.denominatorPower, 24, 8}});
    // All tempos were pushed before the meters, so a stable sort keeps the tempo first where both
    // fall on one tick, as at tick 0.
    std::stable_sort(timed.begin(), timed.end(), [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
    conductor.events.insert(conductor.events.end(), timed.begin(), timed.end());
    conductor.endTick = shape.lengthTicks;
    file.tracks.push_back(conductor);
    const std::int64_t every = shape.noteEvery > 0 ? shape.noteEvery : shape.ticksPerQuarter;
    for (std::size_t t = 1; t < shape.tracks; ++t) {
        MidiTrack track;
        const auto channel = static_cast<std::uint8_t>((t - 1) % 16);
        const auto key = static_cast<std::uint8_t>(36 + (t * 7) % 60);
        track.events.push_back({0, static_cast<std::uint8_t>(0xC0 | channel), 0, {static_cast<std::uint8_t>(t % 128)}});
        const bool last = t + 1 == shape.tracks;
        const std::int64_t step = last ? 4 * shape.ticksPerQuarter : every;
        // At 480 ticks a quarter the long note lasts 1920 - 60 = 1860 ticks, so it is released 60
        // ticks before the next one starts on the same key.
        const std::int64_t length = last ? 4 * shape.ticksPerQuarter - shape.ticksPerQuarter / 8 : every / 2;
        for (std::int64_t tick = every / 4; tick + length < shape.lengthTicks; tick += step) {
            track.events.push_back({tick, static_cast<std::uint8_t>(0x90 | channel), 0, {key, 100}});
            track.events.push_back({tick + length, static_cast<std::uint8_t>(0x80 | channel), 0, {key, 0}});
        }
        std::stable_sort(track.events.begin(), track.events.end(), [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
        track.endTick = shape.lengthTicks;
        file.tracks.push_back(track);
    }
    return file;
}

double secondsOf(double tick, const std::vector<TempoPoint>& tempos, std::uint16_t ppq) {
    double seconds = 0, at = 0, micros = 500000;
    for (const TempoPoint& t : tempos) {
        // In the twoTempos map at 480 a quarter, tick 4320 passes the change at 3840 with 4.8 s
        // summed, and the remaining 480 ticks at 500000 add 0.5 s, giving 5.3 s.
        if (static_cast<double>(t.tick) > tick) break;
        seconds += (static_cast<double>(t.tick) - at) * micros / 1e6 / ppq;
        at = static_cast<double>(t.tick);
        micros = t.micros;
    }
    return seconds + (tick - at) * micros / 1e6 / ppq;
}

double tickOf(double seconds, const std::vector<TempoPoint>& tempos, std::uint16_t ppq) {
    double at = 0, tick = 0, micros = 500000;
    for (const TempoPoint& t : tempos) {
        const double next = at + (static_cast<double>(t.tick) - tick) * micros / 1e6 / ppq;
        if (next > seconds) break;
        at = next;
        tick = static_cast<double>(t.tick);
        micros = t.micros;
    }
    return tick + (seconds - at) * 1e6 * ppq / micros;
}

std::vector<Stretch> stretchesOf(const Pieces& pieces, std::int64_t oldLength) {
    std::vector<Stretch> out;
    std::int64_t at = 0;
    for (const auto& [from, to] : pieces) {
        Stretch s{at, to - from, std::nullopt};
        // A piece counts as old or new by its first frame alone, so none may straddle oldLength;
        // new material leaves oldStart empty.
        if (from < oldLength) s.oldStart = from;
        out.push_back(s);
        at += to - from;
    }
    return out;
}

std::int64_t lengthOf(const Pieces& pieces) {
    std::int64_t n = 0;
    for (const auto& [from, to] : pieces) n += to - from;
    return n;
}

std::optional<double> newPosition(const Pieces& pieces, std::int64_t oldLength, double p) {
    std::int64_t at = 0;
    // Floor, not truncation, keeps -0.5 out of frame 0. With pieces {0, 105} and {130, 240},
    // position 140.5 gives 105 + 140.5 - 130 = 115.5, and 110 gives nothing.
    const auto f = static_cast<std::int64_t>(std::floor(p));
    for (const auto& [from, to] : pieces) {
        if (from < oldLength && f >= from && f < to) return static_cast<double>(at) + p - static_cast<double>(from);
        at += to - from;
    }
    return std::nullopt;
}

}  // namespace kestrin::cue
