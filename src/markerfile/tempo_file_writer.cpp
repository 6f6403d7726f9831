/*
 * Turns a tempo map and marker times into the bytes of a one-track MIDI file in three passes. The
 * first walks the segments, giving each a start tick, a whole-microsecond tempo and a start time
 * reckoned from the tempos as written. The second makes events of the tempos, signatures and
 * markers, placing each marker through those start times. The last sorts the events by tick,
 * writes them as deltas and fills in the track length, which is known only then.
 */
#include "markerfile/tempo_file_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "markerfile/delta_encoding.h"

namespace kestrin {
namespace {

constexpr std::int64_t kDivision = 9600;        // ticks per quarter note, as in the marker file
constexpr std::int64_t kTicksPerThirtySecond = kDivision / 8;

struct Event {
    std::int64_t tick;
    int order;  // tempo and signature before a marker of the same tick
    std::vector<std::uint8_t> body;  // from the meta event's 0xFF on
};

std::uint8_t log2Of(int unit) {
    std::uint8_t n = 0;
    while ((1 << n) < unit) ++n;
    return n;
}

// MIDI clocks (24 a quarter) per metronome click: the dotted quarter in 6/8 and 12/8, else the
// signature's own beat.
std::uint8_t clocksPerClick(const Meter& m) {
    if (m.unit == 8 && m.beats % 3 == 0) return 36;
    return static_cast<std::uint8_t>(96 / m.unit);
}

// A gap above kMaxDelta is split: each full kMaxDelta is spent on a filler event, since a delta
// must be followed by an event.
void putDelta(std::vector<std::uint8_t>& out, std::int64_t delta) {
    while (delta > kMaxDelta) {
        const auto bytes = formatter(kMaxDelta);
        out.insert(out.end(), bytes.begin(), bytes.end());
        out.insert(out.end(), {0xFF, 0x01, 0x00});  // an empty text event carries the rest
        delta -= kMaxDelta;
    }
    const auto bytes = formatter(delta);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

double microsOfFrame(double frame, const FrameRate& rate) {
    return frame * static_cast<double>(rate.rateDen) * 1e6 / static_cast<double>(rate.rateNum);
}

}  // namespace

double secondsAtTick(std::span<const TempoChange> tempos, std::int64_t tick) {
    double micros = 0.0;
    // Sums the time spent in each tempo up to `tick`, using the written tempos; the last one runs
    // on without end. With 500000 microseconds a quarter, tick 14400 is 1.5 quarters, so 0.75
    // seconds.
    for (std::size_t i = 0; i < tempos.size(); ++i) {
        const std::int64_t end = i + 1 < tempos.size() ? tempos[i + 1].tick : std::numeric_limits<std::int64_t>::max();
        const std::int64_t span = std::min(tick, end) - tempos[i].tick;
        if (span <= 0) break;
        micros += static_cast<double>(span) * tempos[i].microsPerQuarter / static_cast<double>(kDivision);
    }
    return micros / 1e6;
}

TempoFile buildTempoFile(const TempoMap& map, const rateStructure& rate, std::span<const std::int64_t> markerFileTicks,
                         std::span<const std::string> texts) {
    TempoFile file;
    if (map.segments.empty()) return file;
    const FrameRate& row = FrameRateTable[map.rateRow];

    // Each segment's start in ticks and in the file's own time.
    std::vector<double> startMicros;
    std::int64_t tick = 0;
    double micros = 0.0;
    for (std::size_t i = 0; i < map.segments.size(); ++i) {
        const TempoSegment& seg = map.segments[i];
        double exact = microsOfFrame(seg.grid.quarterFrames, row);
        if (seg.fitted && i + 1 < map.segments.size()) {
            const double end = microsOfFrame(map.segments[i + 1].grid.downbeat, row);
            // Eight thirty-seconds make a quarter: 12 of them with 600000 microseconds left to the
            // next downbeat give 1.5 quarters at 400000 each.
            exact = (end - micros) / (static_cast<double>(seg.thirtySeconds) / 8.0);
        }
        // A set-tempo event holds 24 bits, and the lower bound of 1 keeps the marker division
        // below from dividing by zero.
        const auto written = static_cast<std::uint32_t>(std::clamp<double>(std::llround(exact), 1.0, 0xFFFFFF));
        file.tempos.push_back({tick, written, exact, seg.grid.meter, seg.fitted, seg.section});
        startMicros.push_back(micros);
        const std::int64_t ticks = seg.thirtySeconds * kTicksPerThirtySecond;
        tick += ticks;
        // Advances by the written tempo, not the exact one: 461538.46 written as 461538 over 100
        // quarters falls 46 microseconds short, and the next fitted segment takes that up.
        micros += static_cast<double>(ticks) * written / static_cast<double>(kDivision);
    }

    std::vector<Event> events;
    // Points into file.tempos, which must not grow during this loop.
    const Meter* signature = nullptr;
    for (const TempoChange& change : file.tempos) {
        const std::uint32_t us = change.microsPerQuarter;
        events.push_back({change.tick, 0,
                          {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8),
                           static_cast<std::uint8_t>(us)}});
        const Meter& m = change.meter;
        if (!signature || !(*signature == m)) {
            events.push_back({change.tick, 1,
                              {0xFF, 0x58, 0x04, static_cast<std::uint8_t>(m.beats), log2Of(m.unit), clocksPerClick(m), 8}});
        }
        signature = &m;
    }
    std::int64_t previous = 0;
    for (std::size_t i = 0; i < markerFileTicks.size(); ++i) {
        const double at = static_cast<double>(markerFileTicks[i]) * 1e6 / kMarkerTicksPerSecond;
        // The last segment starting at or before the marker, so a marker on a boundary takes the
        // later tempo.
        std::size_t s = 0;
        while (s + 1 < file.tempos.size() && startMicros[s + 1] <= at) ++s;
        // With a segment starting at tick 19200 and 1 second, at 500000 a quarter, a marker at
        // 1.25 seconds lands 4800 ticks in, on 24000.
        std::int64_t t = file.tempos[s].tick +
                         std::llround((at - startMicros[s]) * static_cast<double>(kDivision) / file.tempos[s].microsPerQuarter);
        // Ticks never fall below 0 or the marker before, so no delta turns negative.
        t = std::max(t, previous);
        previous = t;
        file.markerTicks.push_back(t);
        const std::string& text = i < texts.size() ? texts[i] : std::string("x");
        Event e{t, 2, {0xFF, 0x06}};
        const auto length = formatter(static_cast<std::int64_t>(text.size()));
        e.body.insert(e.body.end(), length.begin(), length.end());
        e.body.insert(e.body.end(), text.begin(), text.end());
        events.push_back(std::move(e));
    }
    // Stable, so markers sharing a tick keep the order they were given in.
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });

    std::vector<std::uint8_t>& out = file.bytes;
    out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, static_cast<std::uint8_t>(kDivision >> 8),
           static_cast<std::uint8_t>(kDivision & 0xFF), 'M', 'T', 'r', 'k', 0, 0, 0, 0};
    // The same SMPTE offset as the marker file, so both files sit alike in a sequencer.
    out.insert(out.end(), {0x00, 0xFF, 0x54, 0x05, rate.rateByte, 0x39, 0x00, 0x02, 0x00});
    std::int64_t at = 0;
    for (const Event& e : events) {
        putDelta(out, e.tick - at);
        at = e.tick;
        out.insert(out.end(), e.body.begin(), e.body.end());
    }
    out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
    // The two chunk headers take 22 bytes, and the track length sits big-endian in the last four,
    // from byte 18.
    const auto length = static_cast<std::uint32_t>(out.size() - 22);
    for (int i = 0; i < 4; ++i) out[18 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    return file;
}

}  // namespace kestrin
