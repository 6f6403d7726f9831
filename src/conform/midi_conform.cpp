#include "conform/midi_conform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "conform/change_points.h"
#include "conform/midi_clock.h"

namespace kestrin {
namespace {

enum class Where { Before, Kept, Removed, After };

// Where an old time lies in the new version: in which stretch (or gap of removed picture) and
// at what new time.
struct Placement {
    Where where = Where::Before;
    std::size_t segment = 0;  // the stretch, or the gap
    double newSeconds = 0;
};

// Old frames shown nowhere in the new version, and the new frame where they were cut out.
struct Gap {
    std::int64_t oldStart = 0, oldEnd = 0, anchor = 0;
};

class PictureMap {
public:
    PictureMap(std::span<const Stretch> stretches, const PictureClock& picture) : stretches_(stretches), picture_(picture) {
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            if (stretches[i].oldStart && stretches[i].length > 0) byOld_.push_back(i);
        }
        std::sort(byOld_.begin(), byOld_.end(), [&](std::size_t a, std::size_t b) {
            return std::pair(*stretches[a].oldStart, stretches[a].newStart) < std::pair(*stretches[b].oldStart, stretches[b].newStart);
        });
        // The gaps, each where the picture before it now ends, else where the picture after it
        // now starts.
        std::int64_t covered = 0;
        auto gap = [&](std::int64_t from, std::int64_t to) {
            if (to <= from) return;
            Gap g{from, to, 0};
            if (const auto before = keptAt(from - 1)) {
                g.anchor = stretches_[*before].newStart + (from - *stretches_[*before].oldStart);
            } else if (const auto after = keptAt(to)) {
                g.anchor = stretches_[*after].newStart + (to - *stretches_[*after].oldStart);
            }
            gaps_.push_back(g);
        };
        for (std::size_t i : byOld_) {
            const Stretch& s = stretches[i];
            gap(covered, std::min(*s.oldStart, picture.oldLength));
            covered = std::max(covered, *s.oldStart + s.length);
        }
        gap(covered, picture.oldLength);
    }

    double oldFrame(double seconds) const { return (seconds - picture_.videoStart) / picture_.frameSeconds; }
    double secondsOf(double newFrame) const { return picture_.videoStart + newFrame * picture_.frameSeconds; }

    Placement place(double seconds) const {
        const double p = oldFrame(seconds);
        if (p < 0) return {Where::Before, 0, seconds};
        if (p >= static_cast<double>(picture_.oldLength)) {
            return {Where::After, 0, seconds + static_cast<double>(picture_.newLength - picture_.oldLength) * picture_.frameSeconds};
        }
        const auto f = static_cast<std::int64_t>(std::floor(p));
        if (const auto s = keptAt(f)) return {Where::Kept, *s, secondsOf(static_cast<double>(stretches_[*s].newStart) + (p - static_cast<double>(*stretches_[*s].oldStart)))};
        auto g = std::upper_bound(gaps_.begin(), gaps_.end(), f, [](std::int64_t v, const Gap& x) { return v < x.oldStart; });
        const std::size_t gi = g == gaps_.begin() ? 0 : static_cast<std::size_t>(g - gaps_.begin() - 1);
        return {Where::Removed, gi, removedSeconds(gi, seconds)};
    }

    // Where a later time falls when it runs on from `from` without a break, if it does.
    std::optional<double> continued(const Placement& from, double seconds) const {
        const double p = oldFrame(seconds);
        switch (from.where) {
            case Where::Before:
                if (p <= 0) return seconds;
                if (const auto first = keptAt(0); first && stretches_[*first].newStart == 0) return continuedIn(*first, p);
                return std::nullopt;
            case Where::Kept:
                return continuedIn(from.segment, p);
            case Where::Removed:
                return removedSeconds(from.segment, seconds);
            case Where::After:
                return place(seconds).newSeconds;
        }
        return std::nullopt;
    }

    // Where the stretch of a placement ends in the new version: a note cut there ends there.
    std::pair<double, std::int64_t> endOf(const Placement& at) const {
        if (at.where == Where::Kept) {
            const std::int64_t end = stretches_[at.segment].newEnd();
            return {secondsOf(static_cast<double>(end)), end};
        }
        return {picture_.videoStart, 0};
    }

    double removedSeconds(std::size_t gap, double seconds) const {
        const Gap& g = gaps_[gap];
        return secondsOf(static_cast<double>(g.anchor) + oldFrame(seconds) - static_cast<double>(g.oldStart));
    }

    std::optional<std::size_t> keptAt(std::int64_t f) const {
        if (f < 0) return std::nullopt;
        auto it = std::upper_bound(byOld_.begin(), byOld_.end(), f,
                                   [&](std::int64_t v, std::size_t i) { return v < *stretches_[i].oldStart; });
        // Stretches showing the same old frames twice overlap: the picture's first showing in
        // the new version takes its events.
        std::optional<std::size_t> found;
        for (int tries = 0; it != byOld_.begin() && tries < 64; ++tries) {
            --it;
            const Stretch& s = stretches_[*it];
            if (f < *s.oldStart + s.length && (!found || s.newStart < stretches_[*found].newStart)) found = *it;
        }
        return found;
    }

    const std::vector<Gap>& gaps() const { return gaps_; }

private:
    std::optional<double> continuedIn(std::size_t stretch, double p) const {
        const Stretch& s = stretches_[stretch];
        const auto end = static_cast<double>(*s.oldStart + s.length);
        if (p <= end + 1e-9) return secondsOf(static_cast<double>(s.newStart) + p - static_cast<double>(*s.oldStart));
        // The last stretch runs on into what follows the picture when both versions end with it.
        if (*s.oldStart + s.length == picture_.oldLength && s.newEnd() == picture_.newLength) return place(secondsFromOld(p)).newSeconds;
        return std::nullopt;
    }
    double secondsFromOld(double p) const { return picture_.videoStart + p * picture_.frameSeconds; }

    std::span<const Stretch> stretches_;
    PictureClock picture_;
    std::vector<std::size_t> byOld_;
    std::vector<Gap> gaps_;
};

std::vector<std::uint8_t> tempoBytes(std::uint32_t micros) {
    return {static_cast<std::uint8_t>(micros >> 16), static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)};
}

std::vector<std::uint8_t> textBytes(const std::string& s) { return {s.begin(), s.end()}; }

// An event on its way to the new file, placed in seconds until the new tempo map is known.
struct Placed {
    MidiEvent event;
    double seconds = 0;
    bool kept = true;     // judged for the timing change and counted as moved or not
    bool atZero = false;  // stays on tick 0
    std::int64_t oldTick = 0;
};

bool isNoteOn(const MidiEvent& e) { return (e.status & 0xF0) == 0x90 && e.data.size() == 2 && e.data[1] > 0; }
bool isNoteOff(const MidiEvent& e) {
    return ((e.status & 0xF0) == 0x80 || ((e.status & 0xF0) == 0x90 && e.data.size() == 2 && e.data[1] == 0)) && e.data.size() == 2;
}

// The tempo map of the new version, in seconds: what was before the picture, then each kept
// stretch's tempo from where it now starts, then what follows the picture.
struct Conductor {
    std::vector<std::pair<double, std::uint32_t>> tempos;  // new seconds, tempo
    struct MeterPoint {
        double seconds;
        Meter meter;
        bool restated;  // put there to keep bars with their picture, not in the old file
    };
    std::vector<MeterPoint> meters;
};

Conductor conductorOf(const MidiFile& old, const MidiClock& clock, const BarGrid& bars, const PictureMap& map,
                      std::span<const Stretch> stretches, const PictureClock& picture) {
    struct OldTempo {
        double seconds;
        std::uint32_t micros;
    };
    struct OldMeter {
        double seconds;
        Meter meter;
    };
    std::vector<OldTempo> tempos;
    std::vector<OldMeter> meters;
    for (const MidiTrack& track : old.tracks) {
        for (const MidiEvent& e : track.events) {
            const double t = clock.seconds(static_cast<double>(e.tick));
            if (Meter::validTempo(e)) tempos.push_back({t, clock.tempoAt(static_cast<double>(e.tick))});
            if (Meter::valid(e)) meters.push_back({t, Meter::of(e)});
        }
    }
    auto bySeconds = [](const auto& a, const auto& b) { return a.seconds < b.seconds; };
    std::stable_sort(tempos.begin(), tempos.end(), bySeconds);
    std::stable_sort(meters.begin(), meters.end(), bySeconds);

    Conductor out;
    const bool barsCount = !old.division.smpte();
    // A stretch of old time [a, b) that now starts at `to`.
    auto carry = [&](double a, double b, double to) {
        const double aTick = clock.ticks(a);
        out.tempos.emplace_back(to, clock.tempoAt(aTick));
        for (const OldTempo& t : tempos) {
            if (t.seconds > a && t.seconds < b) out.tempos.emplace_back(to + t.seconds - a, t.micros);
        }
        if (!barsCount) return;
        const double line = bars.nextBarLine(aTick);
        const double lineSeconds = clock.seconds(line);
        if (lineSeconds < b) out.meters.push_back({to + lineSeconds - a, bars.meterAt(line), true});
        for (const OldMeter& m : meters) {
            if (m.seconds > a && m.seconds < b) out.meters.push_back({to + m.seconds - a, m.meter, false});
        }
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The file starts as it did, even where the new version starts with new picture.
    out.tempos.emplace_back(0.0, clock.tempoAt(0));
    for (const OldTempo& t : tempos) {
        if (t.seconds < picture.videoStart && t.seconds > 0) out.tempos.emplace_back(t.seconds, t.micros);
    }
    for (const OldMeter& m : meters) {
        if (m.seconds < picture.videoStart || m.seconds == 0) out.meters.push_back({m.seconds, m.meter, false});
    }
    for (const Stretch& s : stretches) {
        if (!s.oldStart || s.length <= 0) continue;
        const double a = map.secondsOf(static_cast<double>(*s.oldStart));
        carry(a, a + static_cast<double>(s.length) * picture.frameSeconds, map.secondsOf(static_cast<double>(s.newStart)));
    }
    carry(map.secondsOf(static_cast<double>(picture.oldLength)), inf, map.secondsOf(static_cast<double>(picture.newLength)));
    std::stable_sort(out.tempos.begin(), out.tempos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(out.meters.begin(), out.meters.end(), bySeconds);
    return out;
}

}  // namespace

MidiConform conformMidi(const MidiFile& old, std::span<const Stretch> stretches, const PictureClock& picture,
                        const ConformOptions& options) {
    MidiConform result;
    const MidiClock clock = MidiClock::of(old);
    const BarGrid bars = BarGrid::of(old);
    const PictureMap map(stretches, picture);
    const Conductor conductor = conductorOf(old, clock, bars, map, stretches, picture);
    const std::uint16_t ppq = old.division.smpte() ? 0 : old.division.ticksPerQuarter;

    // The new tempo map in ticks: each tempo on the tick its time falls on under the tempos
    // before it, one that changes nothing left out.
    std::vector<MidiClock::Tempo> newTempos;
    {
        double lastSeconds = 0, lastTick = 0;
        // The first is always stated, as a sequencer shows it.
        std::uint32_t current = 0;
        for (const auto& [seconds, micros] : conductor.tempos) {
            const double tick = old.division.smpte() || current == 0 ? (old.division.smpte() ? seconds * old.division.smpteTicksPerSecond() : 0.0)
                                                                     : lastTick + (seconds - lastSeconds) * 1e6 * ppq / current;
            if (micros == current) continue;
            const auto rounded = static_cast<std::int64_t>(std::llround(std::max(0.0, tick)));
            if (!newTempos.empty() && newTempos.back().tick == rounded) newTempos.back().microsPerQuarter = micros;
            else newTempos.push_back({rounded, micros});
            lastTick = static_cast<double>(rounded);
            lastSeconds = seconds;
            current = micros;
        }
    }
    const MidiClock newClock(old.division, newTempos);
    auto tickOf = [&](double seconds) { return newClock.ticks(seconds); };

    MidiFile& out = result.file;
    out.division = old.division;
    out.tracks.resize(old.tracks.size());
    std::vector<std::vector<Placed>> placed(old.tracks.size());
    std::vector<Placed> removed;

    for (std::size_t ti = 0; ti < old.tracks.size(); ++ti) {
        const MidiTrack& track = old.tracks[ti];
        std::vector<Placed>& into = placed[ti];
        // Open notes by channel and key, first on first off: where each began, and its place in
        // `into` (none for a note of removed picture).
        std::map<int, std::vector<std::pair<Placement, std::size_t>>> open;
        for (const MidiEvent& e : track.events) {
            // The conductor is written anew; a tempo or meter event that says nothing usable
            // is carried as any other event.
            if (Meter::validTempo(e) || Meter::valid(e)) continue;
            const double t = clock.seconds(static_cast<double>(e.tick));
            Placed p{e, 0, true, false, e.tick};
            const int key = (e.status & 0x0F) << 8 | (e.data.empty() ? 0 : e.data[0]);
            if (isNoteOff(e)) {
                auto& starts = open[key];
                if (!starts.empty()) {
                    const auto [from, index] = starts.front();
                    starts.erase(starts.begin());
                    if (from.where == Where::Removed) {
                        p.seconds = *map.continued(from, t);
                        p.kept = false;
                        ++result.removed;
                        if (!options.dropRemoved) removed.push_back(p);
                        continue;
                    }
                    if (const auto on = map.continued(from, t)) {
                        p.seconds = *on;
                    } else {
                        const auto [seconds, frame] = map.endOf(from);
                        p.seconds = seconds;
                        result.cuts.push_back({ti, static_cast<std::uint8_t>(e.status & 0x0F), e.data[0],
                                               (into[index].seconds - picture.videoStart) / picture.frameSeconds, frame});
                        p.kept = false;  // not where it was: counted as cut
                        ++result.kept;
                        ++result.moved;
                    }
                    into.push_back(p);
                    continue;
                }
            }
            const Placement at = (e.tick == 0 && !isNoteOn(e) && !isNoteOff(e)) ? Placement{Where::Before, 0, 0.0} : map.place(t);
            p.seconds = at.newSeconds;
            p.atZero = e.tick == 0 && at.where == Where::Before && t == 0;
            if (at.where == Where::Removed) {
                p.kept = false;
                ++result.removed;
                if (isNoteOn(e)) open[key].emplace_back(at, 0);
                if (!options.dropRemoved) removed.push_back(p);
                continue;
            }
            if (isNoteOn(e)) open[key].emplace_back(at, into.size());
            into.push_back(p);
        }
        for (Placed& p : into) {
            if (p.kept) ++result.kept;
        }
    }

    // Ticks, the timing change of each kept event, and the order: at one tick, notes end
    // before others begin.
    auto finish = [&](std::vector<Placed>& events, MidiTrack& track) {
        for (Placed& p : events) {
            const double exact = p.atZero ? 0.0 : tickOf(p.seconds);
            p.event.tick = std::max<std::int64_t>(0, std::llround(exact));
            if (p.kept) {
                result.largestTimingChange = std::max(result.largestTimingChange, std::abs(exact - static_cast<double>(p.event.tick)));
                if (p.event.tick != p.oldTick) ++result.moved;
            }
        }
        std::stable_sort(events.begin(), events.end(), [](const Placed& a, const Placed& b) {
            if (a.event.tick != b.event.tick) return a.event.tick < b.event.tick;
            return isNoteOff(a.event) && !isNoteOff(b.event);
        });
        track.events.clear();
        track.events.reserve(events.size());
        for (Placed& p : events) {
            track.endTick = std::max(track.endTick, p.event.tick);
            track.events.push_back(std::move(p.event));
        }
    };

    // The conductor and the markers go to the first track.
    std::vector<Placed>& first = placed[0];
    for (const MidiClock::Tempo& t : newTempos) {
        first.push_back({MidiEvent{0, 0xFF, midi::kTempo, tempoBytes(t.microsPerQuarter)}, newClock.seconds(static_cast<double>(t.tick)), false,
                         false, 0});
    }
    if (!old.division.smpte()) {
        std::int64_t origin = 0;
        Meter meter;
        bool stated = false;
        for (const Conductor::MeterPoint& m : conductor.meters) {
            auto tick = static_cast<std::int64_t>(std::llround(tickOf(m.seconds)));
            const double bar = meter.barTicks(ppq);
            double into = std::fmod(static_cast<double>(tick - origin), bar);
            // A tick of rounding either side of a bar line is on it.
            if (into <= 1.0) {
                tick -= static_cast<std::int64_t>(std::llround(into));
                into = 0;
            } else if (bar - into <= 1.0) {
                tick += static_cast<std::int64_t>(std::llround(bar - into));
                into = 0;
            }
            if (m.restated && into == 0 && (m.meter.sameBar(meter))) continue;
            if (into > 0) {
                const std::int64_t barStart = tick - static_cast<std::int64_t>(std::llround(into));
                result.bars.push_back({barStart, (newClock.seconds(static_cast<double>(barStart)) - picture.videoStart) / picture.frameSeconds,
                                       into / meter.beatTicks(ppq), meter.numerator, meter.denominatorPower});
            }
            if (stated && m.meter == meter && into == 0) continue;
            origin = tick;
            meter = m.meter;
            stated = true;
            Placed p{m.meter.event(tick), 0, false, false, 0};
            p.seconds = newClock.seconds(static_cast<double>(tick));
            first.push_back(p);
        }
    }
    auto marker = [&](std::int64_t newFrame, const std::string& text) {
        first.push_back({MidiEvent{0, 0xFF, midi::kMarker, textBytes(text)}, map.secondsOf(static_cast<double>(newFrame)), false, false, 0});
        ++result.markers;
    };
    for (const Gap& g : map.gaps()) marker(g.anchor, "removed " + durationText(g.oldEnd - g.oldStart, picture.fps));
    for (const Stretch& s : stretches) {
        if (!s.oldStart && s.length > 0) marker(s.newStart, "new " + durationText(s.length, picture.fps));
    }
    for (std::size_t ti = 0; ti < placed.size(); ++ti) {
        // Where a track ended after its last event, it ends as far after it in the new file.
        const MidiTrack& before = old.tracks[ti];
        finish(placed[ti], out.tracks[ti]);
        const std::int64_t lastOld = before.events.empty() ? 0 : before.events.back().tick;
        if (before.endTick > lastOld) {
            const Placement end = map.place(clock.seconds(static_cast<double>(before.endTick)));
            if (end.where != Where::Removed) {
                out.tracks[ti].endTick = std::max<std::int64_t>(out.tracks[ti].endTick, std::llround(tickOf(end.newSeconds)));
            }
        }
    }
    if (!removed.empty()) {
        MidiTrack track;
        removed.insert(removed.begin(), Placed{MidiEvent{0, 0xFF, midi::kTrackName, textBytes("removed")}, 0, false, true, 0});
        finish(removed, track);
        out.tracks.push_back(std::move(track));
    }
    std::stable_sort(result.cuts.begin(), result.cuts.end(), [](const CutNote& a, const CutNote& b) { return a.cutFrame < b.cutFrame; });
    out.format = out.tracks.size() > 1 ? 1 : old.format;
    return result;
}

}  // namespace kestrin
