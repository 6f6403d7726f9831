// The MIDI conform after a comparison: a 10-minute cue of 20,000 events (nine tracks, a tempo
// change every 10 s and a meter change every minute) re-timed to a re-edit of its 15,000
// frames at 25 fps that trims, removes, swaps and inserts every tenth shot. Times reading the
// file, the conform and writing it, and prints the median; checks that every event is either
// kept or removed, and that the output reads back.
//
//   midi_conform_cost [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "conform/midi_conform.h"
#include "midi_cue.h"

namespace {

using namespace kestrin;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr std::int64_t kFrames = 10 * 60 * 25;
    constexpr std::uint16_t kPpq = 480;

    // A tempo every 10 s between 90 and 140 a minute, 4/4 and 3/4 by turns every minute; the
    // file runs 2 s before the picture and a little past it.
    cue::CueShape shape;
    shape.ticksPerQuarter = kPpq;
    std::mt19937 random(11);
    std::vector<cue::TempoPoint> tempos;
    for (int s = 0; s <= 602; s += 10) {
        tempos.push_back({0, static_cast<std::uint32_t>(60'000'000 / (90 + random() % 51))});
        tempos.back().tick = s == 0 ? 0 : std::llround(cue::tickOf(s, {tempos.begin(), tempos.end() - 1}, kPpq));
    }
    shape.tempos = tempos;
    shape.lengthTicks = std::llround(cue::tickOf(603, tempos, kPpq));
    for (int minute = 0; minute < 10; ++minute) {
        // On the bar line of the meter before nearest the minute.
        const std::int64_t at = std::llround(cue::tickOf(60.0 * minute, tempos, kPpq));
        const std::int64_t prev = shape.meters.empty() ? 0 : shape.meters.back().tick;
        const std::int64_t bar = shape.meters.empty() ? 4 * kPpq : shape.meters.back().numerator * kPpq;
        shape.meters.push_back({prev + (at - prev) / bar * bar, static_cast<std::uint8_t>(minute % 2 ? 3 : 4), 2});
    }
    shape.tracks = 9;
    // Eight note tracks; the last of bar-long notes. 20,000 events in all.
    shape.noteEvery = shape.lengthTicks * 7 / 9'800;
    const MidiFile old = cue::makeCue(shape);
    std::size_t events = 0;
    for (const MidiTrack& t : old.tracks) events += t.events.size();
    const auto bytes = writeMidiFile(old);

    // Shots of 2 to 6 s; every tenth trimmed at its head, at its tail, removed, swapped with the
    // next or preceded by new picture, in turn.
    std::vector<std::int64_t> starts = {0};
    while (starts.back() < kFrames) starts.push_back(std::min(kFrames, starts.back() + 50 + static_cast<std::int64_t>(random() % 101)));
    cue::Pieces edit;
    std::int64_t fresh = kFrames;
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        const std::int64_t in = starts[k], out = starts[k + 1];
        switch (k % 10 == 3 ? (k / 10) % 5 : 5) {
            case 0: edit.push_back({in + 1 + static_cast<std::int64_t>(random() % 12), out}); break;
            case 1: edit.push_back({in, out - 1 - static_cast<std::int64_t>(random() % 12)}); break;
            case 2: break;
            case 3:
                if (k + 2 < starts.size()) {
                    edit.push_back({starts[k + 1], starts[k + 2]});
                    edit.push_back({in, out});
                    ++k;
                    break;
                }
                [[fallthrough]];
            case 4:
                edit.push_back({fresh, fresh + 75});
                fresh += 75;
                edit.push_back({in, out});
                break;
            default: edit.push_back({in, out});
        }
    }
    const std::vector<Stretch> stretches = cue::stretchesOf(edit, kFrames);
    const PictureClock picture{2.0, 0.04, kFrames, cue::lengthOf(edit), 25};

    std::vector<double> times;
    MidiConform last;
    std::size_t written = 0;
    bool readsBack = true;
    for (int r = 0; r < runs; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto file = readMidiFile(*bytes);
        last = conformMidi(*file, stretches, picture);
        const auto out = writeMidiFile(last.file);
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double>(t1 - t0).count());
        written = out->size();
        readsBack = readsBack && readMidiFile(*out).ok();
    }
    // The tempos and meters are written anew; every other event is kept or removed.
    const bool accounted = static_cast<std::size_t>(last.kept + last.removed) == events - shape.tempos.size() - shape.meters.size();
    const double seconds = median(times);
    std::printf("MIDI conform of a 10-minute cue (%zu events, %zu tracks, %zu tempos) to a re-edit of %zu stretches: %.3f s "
                "(median of %d; read, conform, write); %lld kept (%lld moved), %lld removed, %zu notes cut, %zu bars told, "
                "largest timing change %.2f ticks, %zu bytes written\n",
                events, old.tracks.size(), shape.tempos.size(), stretches.size(), seconds, runs, static_cast<long long>(last.kept),
                static_cast<long long>(last.moved), static_cast<long long>(last.removed), last.cuts.size(), last.bars.size(),
                last.largestTimingChange, written);
    const bool met = seconds < 1.0 && readsBack && accounted && events >= 20'000;
    std::printf("- conform under 1.00 s, read back whole: %.3f s, %s\n", seconds, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
