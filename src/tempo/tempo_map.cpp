/*
 * Lays tempo sections out along the session as segments of steady tempo, and looks up the segment
 * and musical position of a frame. tempoMapOf walks the sections in order, carrying the frame and
 * bar number at which the next segment starts; a section followed by another is closed by a fitted
 * bar, and the last stays open. Lookups need a map with at least one segment. findSectionTempos
 * ranks tempos for each stretch of hits on its own.
 */
#include "tempo/tempo_map.h"

#include <cmath>

#include "tempo/session_clock.h"

namespace kestrin {
namespace {

// A fitted bar's signature: its thirty-seconds, reduced while that keeps a whole numerator.
Meter fittedMeter(std::int64_t thirtySeconds) {
    Meter m{static_cast<int>(thirtySeconds), 32};
    // 12 thirty-seconds go 12/32, 6/16, 3/8 and stop at the odd numerator; 8 go down to 1/4, where
    // the unit limit stops them.
    while (m.beats % 2 == 0 && m.unit > 4) {
        m.beats /= 2;
        m.unit /= 2;
    }
    return m;
}

struct Layout {
    const TempoSearch& search;
    double fps;
    TempoMap& map;

    BeatGrid grid(double start, double quarterFrames, Meter meter, std::int64_t firstBar) const {
        return {start, quarterFrames, meter, gridQuarters(search.landing, search.unit), firstBar};
    }

    // A fitted bar from `start` to `end`, numbered `bar`; its length in thirty-seconds is the
    // nearest to what the section's tempo would give, at least one.
    void fitted(double start, double end, double quarterFrames, std::int64_t bar, std::size_t section) const {
        const auto n = std::max<std::int64_t>(1, std::llround((end - start) / (quarterFrames / 8.0)));
        // The quarter note is stretched so that n thirty-seconds fill the gap exactly. With
        // 12-frame quarters, a gap of 20 frames is 13.3 thirty-seconds, so n is 13 and the quarter
        // becomes about 12.31 frames.
        const double stretched = (end - start) / (static_cast<double>(n) / 8.0);
        map.segments.push_back({grid(start, stretched, fittedMeter(n), bar), n, true, section});
    }
};

}  // namespace

const TempoSegment& TempoMap::at(double frame) const {
    // Segments lie in time order, so the last one starting at or before the frame wins; the small
    // allowance puts a frame on a boundary into the later segment despite rounding.
    const TempoSegment* found = &segments.front();
    for (const TempoSegment& s : segments) {
        if (s.grid.downbeat <= frame + 1e-9) found = &s;
    }
    return *found;
}

HitPlace TempoMap::place(double frame) const {
    const BeatGrid& grid = at(frame).grid;
    HitPlace p{grid.place(frame), grid.framesOff(frame), false};
    p.within = p.framesOff <= toleranceFrames + 1e-9;
    return p;
}

TempoMap tempoMapOf(std::span<const Hit> hits, const TempoSearch& search, std::span<const TempoSection> sections) {
    TempoMap map;
    map.rateRow = search.rateRow;
    map.toleranceFrames = search.toleranceFrames;
    if (hits.empty() || sections.empty() || sections.front().firstHit != 0) return map;
    const Layout layout{search, framesPerSecond(search.rateRow), map};
    const double barQ = barQuarters(search.meter);
    const auto barThirtySeconds = static_cast<std::int64_t>(std::llround(barQ * 8.0));

    double start = 0.0;
    std::int64_t bar = 1;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const std::size_t first = sections[s].firstHit;
        const std::size_t end = s + 1 < sections.size() ? sections[s + 1].firstHit : hits.size();
        // A section without hits, out of order or past the last hit empties the whole map, so
        // callers never get a partial layout.
        if (first >= end || end > hits.size()) {
            map.segments.clear();
            map.downbeats.clear();
            return map;
        }
        const double q = writtenQuarterFrames(sections[s].bpm, search.unit, layout.fps);
        const double barF = barQ * q;
        const double tiny = q / 16.0;
        if (s > 0) map.downbeats.push_back(static_cast<double>(hits[first].frame));
        if (s == 0) {
            // Only this section's own hits decide the downbeat.
            const double downbeat = fitTempo(hits.subspan(0, end), search, sections[0].bpm).grid.downbeat;
            map.downbeats.push_back(downbeat);
            if (std::abs(downbeat) > 1e-9) {
                // The first bar line at least a sixty-fourth after the session start ends the
                // fitted bar that the session start cuts.
                const auto j = static_cast<std::int64_t>(std::ceil((tiny - downbeat) / barF - 1e-9));
                // With the downbeat at 100 and 48-frame bars, j is -2 and this line falls at frame
                // 4. The fitted bar is numbered -2 and whole bars go on from -1, which puts bar 1
                // at frame 100.
                const double firstLine = downbeat + static_cast<double>(j) * barF;
                layout.fitted(0.0, firstLine, q, j, 0);
                start = firstLine;
                bar = j + 1;
            } else {
                start = 0.0;
                bar = 1;
            }
        }
        if (end == hits.size()) {
            map.segments.push_back({layout.grid(start, q, search.meter, bar), 0, false, s});
            break;
        }
        const double next = static_cast<double>(hits[end].frame);
        const double length = next - start;
        if (length < tiny) continue;  // the next section begins before this one has a bar
        auto whole = static_cast<std::int64_t>(std::floor(length / barF + 1e-9));
        double rest = length - static_cast<double>(whole) * barF;
        // A leftover under a sixty-fourth, or none, is joined to the last whole bar, which is then
        // fitted. With 48-frame bars, a length of 96.3 becomes one whole bar and a fitted one of
        // 48.3.
        if (rest < tiny && whole > 0) {
            --whole;
            rest += barF;
        }
        if (whole > 0) map.segments.push_back({layout.grid(start, q, search.meter, bar), whole * barThirtySeconds, false, s});
        layout.fitted(start + static_cast<double>(whole) * barF, next, q, bar + whole, s);
        start = next;
        // Counts the whole bars and the fitted one, so numbering runs on through the sections.
        bar += whole + 1;
    }
    return map;
}

std::vector<std::vector<TempoFit>> findSectionTempos(std::span<const Hit> hits, const TempoSearch& search,
                                                     std::span<const std::size_t> splits) {
    std::vector<std::vector<TempoFit>> out;
    std::size_t first = 0;
    for (std::size_t s = 0; s <= splits.size(); ++s) {
        const std::size_t end = s < splits.size() ? std::min(splits[s], hits.size()) : hits.size();
        // A split that repeats, goes backwards or follows the last hit leaves an empty stretch and
        // is passed over, so the result can hold fewer lists than there are stretches.
        if (end <= first) continue;
        TempoSearch section = search;
        if (s > 0) {
            section.downbeat = DownbeatRule::OnHit;
            // Counted within the subspan, so this is the section's own first hit.
            section.downbeatHit = 0;
        }
        out.push_back(findTempos(hits.subspan(first, end - first), section));
        first = end;
    }
    return out;
}

}  // namespace kestrin
