/*
 * Checks tempo files against marker files made from the same cuts. For each case it lays out cuts
 * on a known tempo grid, feeds them to the marker writer, and turns the same cuts into hits for
 * tempoMapOf and buildTempoFile. The written file is read back by two separate readers that have
 * to agree. Marker times, section tempos, signatures, the downbeat and the distance of important
 * hits from the grid are then compared with the marker file, the case and the tempo map. Hit,
 * marker and text share one index throughout, with 0 for the video start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "markerfile/exclusive_file.h"
#include "markerfile/marker_file_writer.h"
#include "markerfile/tempo_file_writer.h"
#include "smf_reader.h"
#include "support/midi_readback.h"
#include "support/shell.h"
#include "support/temp_dir.h"
#include "tempo/session_clock.h"

namespace kestrin {
namespace {

struct Case {
    const char* what;
    // Index into FrameRateTable, also given to the search as its rate row.
    std::size_t row;
    Meter meter;
    BeatUnit unit;
    Landing landing;
    DownbeatRule rule;
    // In the drop-frame case with two sections, 17982 is ten minutes of labels (18000 less the 18
    // skipped), so the video starts 300 frames after a ten-minute mark.
    std::int64_t sessionToVideo;  // frames
    std::vector<double> bpms;     // one per section
};

// Seconds to a tick through the tempo events as a reader sees them.
double secondsAt(const std::vector<test::MidiReadback::Tempo>& tempos, std::int64_t tick) {
    double micros = 0.0;
    for (std::size_t i = 0; i < tempos.size(); ++i) {
        // The last tempo holds up to the asked tick, however far that is.
        const std::int64_t end = i + 1 < tempos.size() ? tempos[i + 1].tick : tick;
        const std::int64_t span = std::min(tick, end) - tempos[i].tick;
        // Relies on the events being in tick order: once one starts at or after the asked tick,
        // the later ones add nothing.
        if (span <= 0) break;
        // 9600 is the file's ticks per quarter, which the test checks separately. At 500000
        // microseconds a quarter, 19200 ticks add 1000000, one second.
        micros += static_cast<double>(span) * static_cast<double>(tempos[i].microsPerQuarter) / 9600.0;
    }
    return micros / 1e6;
}

// The last tempo starting at or before the tick, so a tick right on a change gets the new tempo. A
// tick before the first event gets the first one. The list must not be empty, and the reference
// lives only as long as the list.
const test::MidiReadback::Tempo& tempoAt(const std::vector<test::MidiReadback::Tempo>& tempos, std::int64_t tick) {
    std::size_t i = 0;
    while (i + 1 < tempos.size() && tempos[i + 1].tick <= tick) ++i;
    return tempos[i];
}

TEST(TempoFile, ReadBackByMidicsvAndTheStrictReaderItKeepsTheMarkersTimesAndPutsHitsOnBeats) {
    const Case cases[] = {
        {"23.976, 4/4, downbeat on a hit", 5, {4, 4}, BeatUnit::Quarter, Landing::Eighths, DownbeatRule::OnHit, 240, {118.5}},
        {"29.97 DF, 6/8 in dotted quarters, two sections", 2, {6, 8}, BeatUnit::DottedQuarter, Landing::Beats,
         DownbeatRule::Free, 17982 + 300, {84.25, 101.0}},
        {"25, 3/4, free, three sections", 3, {3, 4}, BeatUnit::Quarter, Landing::Triplets, DownbeatRule::Free, 250,
         {140.01, 96.5, 60.0}},
        {"30, 7/8 in eighths", 0, {7, 8}, BeatUnit::Eighth, Landing::Beats, DownbeatRule::OnHit, 0, {200.0}},
        {"24, 12/8, downbeat at the scan start", 4, {12, 8}, BeatUnit::DottedQuarter, Landing::Sixteenths,
         DownbeatRule::AtScanStart, 1000, {72.0}},
        // The video at the session start: a free downbeat may fall before it, the file's first
        // bar then the rest of bar 1.
        {"30, 4/4, free from the session start", 0, {4, 4}, BeatUnit::Quarter, Landing::Eighths, DownbeatRule::Free, 0,
         {133.0}},
        {"29.97 DF, 5/4 in halves, on a hit at the session start", 2, {5, 4}, BeatUnit::Half, Landing::Beats,
         DownbeatRule::OnHit, 0, {45.5, 61.25}},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double fps = framesPerSecond(c.row);
        const double lineQuarters = gridQuarters(c.landing, c.unit);
        // Cuts on landing lines of each section's tempo, each on its nearest frame; a new
        // section starts on a cut.
        std::vector<std::int64_t> cutFrames;  // from the video start
        // The first section starts at hit 0, the video start, not at the first cut.
        std::vector<std::size_t> firstHits{0};
        double at = 37.0;
        for (std::size_t s = 0; s < c.bpms.size(); ++s) {
            // Frames between two landing lines at this section's tempo, kept unrounded so that the
            // rounding of one cut doesn't shift the next.
            const double line = quarterFramesAt(c.bpms[s], c.unit, fps) * lineQuarters;
            // With 14 cuts in each section, the second starts at hit 15 and the third at hit 29.
            // `at` carries over, so that first cut also lies on a line of the tempo before it.
            if (s > 0) firstHits.push_back(cutFrames.size() + 1);  // hit 0 is the video start
            for (int j = 0; j < 14; ++j) {
                cutFrames.push_back(std::llround(at));
                // Gaps of one, two and three lines in turn, so the cuts aren't evenly spaced.
                at += line * (1 + j % 3);
            }
        }
        MarkerFileWriter marker(FrameRateTable[c.row]);
        marker.begin(c.sessionToVideo, 0);
        std::int64_t previous = 0;
        for (const std::int64_t f : cutFrames) {
            // The writer takes the distance from the previous cut, not a position: the first call
            // gets 37.
            marker.appendCut(f - previous);
            previous = f;
        }
        marker.finish();

        // Hits count from the session start while cutFrames counts from the video start, hence the
        // added offset.
        std::vector<Hit> hits{{c.sessionToVideo, false}};
        // Cuts 0, 4, 8 and so on are important, which makes them hits 1, 5, 9. Only these are held
        // to the landing lines at the end of the test.
        for (std::size_t i = 0; i < cutFrames.size(); ++i) hits.push_back({c.sessionToVideo + cutFrames[i], i % 4 == 0});
        TempoSearch search;
        search.rateRow = c.row;
        search.meter = c.meter;
        search.unit = c.unit;
        search.landing = c.landing;
        search.downbeat = c.rule;
        // Hit 1 is the first cut, 37 frames into the video. The scan start below is set to the
        // same frame, so both downbeat rules that name a place point there.
        search.downbeatHit = 1;
        search.scanStartFrame = c.sessionToVideo + 37;
        std::vector<TempoSection> sections;
        for (std::size_t s = 0; s < c.bpms.size(); ++s) sections.push_back({firstHits[s], c.bpms[s]});
        const TempoMap map = tempoMapOf(hits, search, sections);
        ASSERT_FALSE(map.segments.empty());

        std::vector<std::string> texts;
        for (std::size_t i = 0; i < hits.size(); ++i) texts.push_back(i == 0 ? "x" : "Cut " + std::to_string(i));
        const TempoFile file = buildTempoFile(map, FrameRateTable[c.row], marker.markerTicks(), texts);
        // The cases share one directory, so the index in the name keeps their files apart.
        const auto path = dir / (std::string("t") + std::to_string(&c - cases) + "-tempo.mid");
        ASSERT_TRUE(writeNewFile(path, file.bytes));

        const test::MidiReadback back = test::readWithMidicsv(path);
        ASSERT_TRUE(back.ok) << back.error;
        // The tick arithmetic in secondsAt and in the checks below is written for this division.
        EXPECT_EQ(back.division, 9600);
        ASSERT_EQ(back.markerTicks.size(), hits.size());
        EXPECT_EQ(back.markerTexts, texts);

        std::string error;
        const std::string raw = test::readFile(path);
        const std::vector<std::uint8_t> bytes(raw.begin(), raw.end());
        const auto strict = fuzz::SmfReader(bytes).read(error);
        ASSERT_TRUE(strict.has_value()) << error;
        EXPECT_EQ(strict->format, 0);
        EXPECT_EQ(strict->tracks, 1);
        EXPECT_EQ(strict->events.front().type, 0x54) << "the SMPTE offset first, as in the marker file";
        std::vector<std::int64_t> strictMarkers;
        std::vector<test::MidiReadback::Tempo> strictTempos;
        for (const auto& e : strict->events) {
            if (e.type == 0x06) strictMarkers.push_back(e.tick);
            // A tempo event holds microseconds per quarter in three bytes, highest first: 07 A1 20
            // is 500000.
            if (e.type == 0x51) strictTempos.push_back({e.tick, e.data[0] << 16 | e.data[1] << 8 | e.data[2]});
        }
        EXPECT_EQ(strictMarkers, back.markerTicks);
        ASSERT_EQ(strictTempos.size(), back.tempos.size());
        for (std::size_t i = 0; i < strictTempos.size(); ++i) {
            EXPECT_EQ(strictTempos[i].tick, back.tempos[i].tick);
            EXPECT_EQ(strictTempos[i].microsPerQuarter, back.tempos[i].microsPerQuarter);
        }

        // Every marker within one tick of its time in the marker file.
        for (std::size_t i = 0; i < hits.size(); ++i) {
            // The marker file's ticks run at 19200 a second, so tick 28800 is 1.5 seconds.
            const double want = static_cast<double>(marker.markerTicks()[i]) / 19200.0;
            const double got = secondsAt(back.tempos, back.markerTicks[i]);
            // Length in seconds of one tick at the marker's own tempo, about 52 microseconds at
            // 500000 a quarter. Positions are whole ticks, so an exact match can't be asked for.
            const double tick = static_cast<double>(tempoAt(back.tempos, back.markerTicks[i]).microsPerQuarter) / 9600e6;
            EXPECT_LE(std::abs(got - want), tick) << "marker " << i;
        }

        // Each section's own tempo exactly as chosen, rounded to the microsecond, with its
        // signature; fitted bars between them.
        std::vector<std::int64_t> sectionTempos;
        for (const TempoChange& t : file.tempos) {
            if (!t.fitted) sectionTempos.push_back(t.microsPerQuarter);
        }
        std::vector<std::int64_t> chosen;
        // The beat may not be a quarter: 72 dotted quarters a minute are 108 quarters, and 60e6 /
        // 108 rounds to 555556.
        for (const double bpm : c.bpms) chosen.push_back(std::llround(60e6 / (bpm * quartersPerBeat(c.unit))));
        // Joins equal neighbours only, so the order of the sections is still checked. Two adjacent
        // sections of the same bpm in a case would be merged here but not in `chosen`, and the
        // comparison would fail.
        sectionTempos.erase(std::unique(sectionTempos.begin(), sectionTempos.end()), sectionTempos.end());
        EXPECT_EQ(sectionTempos, chosen);
        ASSERT_FALSE(back.timeSignatures.empty());
        EXPECT_EQ(back.timeSignatures.front().tick, 0);
        for (std::size_t i = 0; i < file.tempos.size(); ++i) {
            if (file.tempos[i].fitted) continue;
            // Searching from the back finds the latest signature at or before the tempo change,
            // the one in force there.
            const auto sig = std::find_if(back.timeSignatures.rbegin(), back.timeSignatures.rend(),
                                          [&](const auto& t) { return t.tick <= file.tempos[i].tick; });
            ASSERT_NE(sig, back.timeSignatures.rend());
            EXPECT_EQ(sig->numerator, c.meter.beats);
            // The file stores the denominator as a power of two, so 3 stands for 8.
            EXPECT_EQ(1 << sig->denominatorPower, c.meter.unit);
        }

        // Bar 1 beat 1 of the first section where the finder put it: a bar line of the file.
        const TempoChange* body = nullptr;
        const TempoSegment* bodySegment = nullptr;
        for (std::size_t i = 0; i < file.tempos.size(); ++i) {
            // Tempo changes and map segments are paired by index, so the two lists have to stay in
            // step.
            if (!file.tempos[i].fitted) {
                body = &file.tempos[i];
                bodySegment = &map.segments[i];
                break;
            }
        }
        ASSERT_NE(body, nullptr);
        // (It may lie before the session start, the file's first bar then the end of bar 1, so
        // the first whole bar of the file is checked, and that it is the downbeat's bar line.)
        EXPECT_NEAR(secondsAt(back.tempos, body->tick) * fps, bodySegment->grid.downbeat, 0.01);
        // The segment may begin at a later bar than bar 1. Going back firstBar - 1 bars from its
        // downbeat has to arrive at the downbeat the map reports; for firstBar 3 that is two bars.
        const double barFrames = barQuarters(c.meter) * bodySegment->grid.quarterFrames;
        EXPECT_NEAR(bodySegment->grid.downbeat - static_cast<double>(bodySegment->grid.firstBar - 1) * barFrames,
                    map.downbeats[0], 1e-6);

        // Each important hit no further from a landing line of the file than the finder says,
        // as printed to the hundredth, and a tick.
        const auto lineTicks = static_cast<std::int64_t>(std::llround(lineQuarters * 9600));
        for (std::size_t i = 0; i < hits.size(); ++i) {
            if (!hits[i].important) continue;
            const HitPlace place = map.place(static_cast<double>(hits[i].frame));
            char printed[32];
            // Goes through the two-decimal text on purpose, so the limit is the figure as printed.
            // That rounding can lose up to 0.005, which the check below adds back.
            std::snprintf(printed, sizeof printed, "%.2f", place.framesOff);
            const std::int64_t t = back.markerTicks[i];
            const auto& tempo = tempoAt(back.tempos, t);
            // Counts lines from the tempo event in force, so it takes each such event to lie on a
            // landing line itself.
            const std::int64_t fromLine = (t - tempo.tick) % lineTicks;
            const std::int64_t off = std::min(fromLine, lineTicks - fromLine);
            const double tickFrames = static_cast<double>(tempo.microsPerQuarter) / 9600e6 * fps;
            const double offFrames = static_cast<double>(off) * tickFrames;
            EXPECT_LE(offFrames, std::stod(printed) + 0.005 + tickFrames) << "hit " << i;
        }
    }
}

// A marker tick is passed in all the same, to show that markers alone don't produce a file.
TEST(TempoFile, ATempoMapWithoutSegmentsGivesNoBytes) {
    const TempoFile file = buildTempoFile(TempoMap{}, FrameRateTable[0], std::vector<std::int64_t>{0}, {});
    EXPECT_TRUE(file.bytes.empty());
}

}  // namespace
}  // namespace kestrin
