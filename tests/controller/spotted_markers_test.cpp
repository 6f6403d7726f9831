// Hits and cues spotted in a review, written by the run's own writer among the cuts: the
// marker file read back by midicsv, the exports by readers that are not their writers.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "controller/scan_report.h"
#include "export/strict_csv.h"
#include "export/strict_edl.h"
#include "support/midi_readback.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace kestrin {
namespace {

using test::TempDir;

constexpr std::int64_t kTicksPerFrame = 768;  // 25 fps
constexpr std::int64_t kScanStartFrames = 260;  // from the session start

// 25 fps, the video 250 frames into a session at 01:00:00:00, the scan from its frame 10 for
// 100 frames.
Job spottingJob(const std::filesystem::path& folder, MarkerNames names) {
    Job job;
    job.rateRow = 3;
    job.folder = folder;
    job.midFileTempName = "reel";
    job.sessionStart = Timecode(1, 0, 0, 0);
    job.videoStart = Timecode(1, 0, 10, 0);
    job.distanceFromSessionToVideo = 250;
    job.videoLength = 200;
    job.markerNames = names;
    job.exports.csv = job.exports.edl = job.exports.otio = true;
    job.scan.videoFile = "/media/reel 2.mov";
    job.scan.distanceFromVideoToStart = 10;
    job.scan.distanceToBeScanned = 100;
    job.scan.video.timeScale = 25;
    job.scan.video.codecFrameFactor = 1;
    return job;
}

// Reel 2: 2M1 "Chase" from the first cut's frame to frame 30, a hit on frame 12 and one on
// the out, and 2M2 opened on the second cut and never closed.
Spotting spotted() {
    Spotting s;
    s.setReel(2);
    s.markIn(5);
    s.markOut(30);
    s.setCueTitle(0, "Chase");
    s.setCueNotes(0, "strings, low");
    s.dropHit(12);
    s.dropHit(30);
    s.markIn(40);
    return s;
}

TEST(SpottedMarkers, GoAmongTheCutsInTimeOrderInTheFileAndEveryExport) {
    struct Case {
        MarkerNames names;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {MarkerNames::Plain, {"x", "x", "x", "2M1 Chase", "Hit 1", "2M1 end", "Hit 2", "x", "2M2"}},
        {MarkerNames::Numbered,
         {"Video start", "Scan start", "Cut 001 01:00:10:15", "2M1 Chase", "Hit 1", "2M1 end", "Hit 2",
          "Cut 002 01:00:12:00", "2M2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.front());
        TempDir dir;
        const Job job = spottingJob(dir.path(), c.names);
        ScanResult result;
        result.cuts = {{5, 15}, {40, 50}};
        ScanResult kept;
        kept.examined = 100;
        const CutList cuts(ScanMode::CompareFrames, kept, 10, job.scan.video, 10);
        const std::vector<SpotMarker> markers = spotMarkersOf(spotted(), cuts);
        StatusText status;
        const ScanReport report = reportScan(job, result, status, markers);
        ASSERT_EQ(report.outcome, ScanOutcome::Written) << status.snapshot();

        const auto midi = test::readWithMidicsv(dir / "reel.mid");
        ASSERT_TRUE(midi.ok) << midi.error;
        EXPECT_EQ(midi.markerTexts, c.texts);
        std::vector<std::int64_t> ticks = {250 * kTicksPerFrame};
        for (const std::int64_t f : {0, 5, 5, 12, 30, 30, 40, 40}) ticks.push_back((kScanStartFrames + f) * kTicksPerFrame);
        EXPECT_EQ(midi.markerTicks, ticks);
        // The two scan markers and the two cuts: what was spotted leaves the cuts their places.
        EXPECT_EQ(cutMarkerIndices(job, result, markers), (std::vector<std::size_t>{2, 7}));

        // CSV: a record per marker, the cues' regions in columns of their own.
        const auto csv = test::readCsvStrictly(test::readFile(dir / "reel.csv"));
        ASSERT_EQ(csv.error, "");
        ASSERT_EQ(csv.records.size(), ticks.size() + 1);
        const std::vector<std::string> header = {"Number", "Kind", "Video frame", "Video timecode", "Session timecode",
                                                 "Seconds from video start", "Marker tick", "Name", "Cue out",
                                                 "Cue length (frames)", "Notes"};
        EXPECT_EQ(csv.records[0], header);
        const std::vector<std::string> kinds = {"video start", "scan start", "cut", "cue", "hit",
                                                "cue end", "hit", "cut", "cue"};
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            const auto& r = csv.records[i + 1];
            EXPECT_EQ(r[1], kinds[i]) << i;
            EXPECT_EQ(r[6], std::to_string(ticks[i])) << i;
            if (kinds[i] != "cut" && i > 1) {
                EXPECT_EQ(r[7], c.texts[i]) << i;
            }
        }
        EXPECT_EQ(csv.records[4], (std::vector<std::string>{"4", "cue", "15", "01:00:10:15", "01:00:10:15", "0.600000",
                                                            std::to_string(ticks[3]), "2M1 Chase", "01:00:11:15", "25",
                                                            "strings, low"}));
        EXPECT_EQ(csv.records[5][2], "22");
        EXPECT_EQ(std::vector<std::string>(csv.records[9].begin() + 8, csv.records[9].end()),
                  (std::vector<std::string>{"", "", ""}));  // still open

        // EDL: the shots as before, the spotted markers as locators after the shot holding them.
        const std::string edl = test::readFile(dir / "reel.edl");
        const auto events = test::readEdlStrictly(edl, test::labelRateOf(3));
        ASSERT_EQ(events.error, "");
        ASSERT_EQ(events.events.size(), 3u);
        EXPECT_EQ(events.events[1].comments,
                  (std::vector<std::string>{"* LOC: 01:00:10:15 GREEN 2M1 Chase", "* CUE OUT: 01:00:11:15 LENGTH 25",
                                            "* NOTES: strings, low", "* LOC: 01:00:10:22 YELLOW Hit 1",
                                            "* LOC: 01:00:11:15 GREEN 2M1 end", "* LOC: 01:00:11:15 YELLOW Hit 2"}));
        EXPECT_EQ(events.events[2].comments, (std::vector<std::string>{"* LOC: 01:00:12:00 GREEN 2M2"}));
        EXPECT_TRUE(events.events[0].comments.empty());

        // OTIO: a marker at each cut (named by number when it says "x"), each hit and each cue,
        // a cue over its length.
        const auto otio = nlohmann::json::parse(test::readFile(dir / "reel.otio"));
        const auto& track = otio["tracks"]["children"][0];
        EXPECT_EQ(track["children"].size(), 3u);  // clips, one a shot
        struct Mark { std::string name; double start, duration; std::string comment; };
        std::vector<Mark> got;
        for (const auto& m : track["markers"]) {
            got.push_back({m["name"], m["marked_range"]["start_time"]["value"], m["marked_range"]["duration"]["value"],
                           m["comment"]});
        }
        const std::vector<std::tuple<std::string, double, double, std::string>> want = {
            {"Cut 001 01:00:10:15", 5, 0, ""}, {"2M1 Chase", 5, 25, "strings, low"}, {"Hit 1", 12, 0, ""},
            {"Hit 2", 30, 0, ""},   {"Cut 002 01:00:12:00", 40, 0, ""},               {"2M2", 40, 0, ""}};
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(std::tie(got[i].name, got[i].start, got[i].duration, got[i].comment),
                      std::tie(std::get<0>(want[i]), std::get<1>(want[i]), std::get<2>(want[i]), std::get<3>(want[i])))
                << i;
        }
    }
}

// One cue ending where the next begins, with a hit there: the music ends, the next starts, then
// the hit; each at its frame's time.
TEST(SpottedMarkers, OnOneFrameAnEndComesBeforeAnInAndBothBeforeAHit) {
    Spotting s;
    s.dropHit(20);
    s.markIn(10);
    s.markOut(20);
    s.markIn(20);
    s.markOut(30);
    s.setCueTitle(1, "Bridge");
    ScanResult kept;
    kept.examined = 40;
    VideoTiming timing;
    timing.timeScale = 12800;
    timing.codecFrameFactor = 512;
    const CutList cuts(ScanMode::CompareFrames, kept, 10, timing, 3);
    auto at = [](std::int64_t f) { return Cut{f, (3 + f) * 512}; };
    const std::vector<SpotMarker> want = {
        {MarkerKind::cueIn, at(10), "1M1", at(20), ""},     {MarkerKind::cueOut, at(20), "1M1 end", {}, ""},
        {MarkerKind::cueIn, at(20), "1M2 Bridge", at(30), ""}, {MarkerKind::hit, at(20), "Hit 1", {}, ""},
        {MarkerKind::cueOut, at(30), "1M2 end", {}, ""},
    };
    EXPECT_EQ(spotMarkersOf(s, cuts), want);
}

// A 24 fps video on 25 fps timecode: every marker at its frame's time, the spotted ones too, and
// the CSV counting the video's own frames for them as for the cuts.
TEST(SpottedMarkers, PlacedByTimeWhereTheVideosFramesAreNotTheTimecodes) {
    TempDir dir;
    Job job = spottingJob(dir.path(), MarkerNames::Plain);
    job.exports.edl = job.exports.otio = false;
    job.scan.distanceFromVideoToStart = 0;
    job.scan.video.timeScale = 12288;
    job.scan.video.codecFrameFactor = 512;
    job.placedByTime = TimePlacement{0, 100, 12288};
    ScanResult result;
    result.cuts = {{5, 5 * 512}, {40, 40 * 512}};
    ScanResult kept;
    kept.examined = 100;
    const CutList cuts(ScanMode::CompareFrames, kept, 10, job.scan.video, 0);
    StatusText status;
    const ScanReport report = reportScan(job, result, status, spotMarkersOf(spotted(), cuts));
    ASSERT_EQ(report.outcome, ScanOutcome::Written) << status.snapshot();

    const std::vector<std::int64_t> frames = {5, 5, 12, 30, 30, 40, 40};
    std::vector<std::int64_t> ticks = {192000};
    for (const std::int64_t f : frames) ticks.push_back(192000 + 800 * f);  // 19200 / 24 a frame
    const auto midi = test::readWithMidicsv(dir / "reel.mid");
    ASSERT_TRUE(midi.ok) << midi.error;
    EXPECT_EQ(midi.markerTicks, ticks);
    const auto csv = test::readCsvStrictly(test::readFile(dir / "reel.csv"));
    ASSERT_EQ(csv.error, "");
    ASSERT_EQ(csv.records.size(), ticks.size() + 1);
    const std::vector<std::string> kinds = {"cut", "cue", "hit", "cue end", "hit", "cut", "cue"};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(csv.records[i + 2][1], kinds[i]) << i;
        EXPECT_EQ(csv.records[i + 2][2], std::to_string(frames[i])) << i;
        EXPECT_EQ(csv.records[i + 2][6], std::to_string(ticks[i + 1])) << i;
    }
}

// The tempo picked over the cuts is the tempo written: hits and cue points off its beats are
// placed on it, and move neither its bar lines nor its tempos.
TEST(SpottedMarkers, LeaveTheTempoPickedOverTheCutsAsItWas) {
    const auto tempoFile = [](const std::vector<SpotMarker>& markers, const std::filesystem::path& folder) {
        Job job = spottingJob(folder, MarkerNames::Plain);
        job.exports.csv = job.exports.edl = job.exports.otio = false;
        TempoChoice tempo;
        tempo.search.rateRow = 3;
        tempo.sections = {{0, 120.0}};
        ScanResult result;
        // On the beats of 120 bpm at 25 fps (12.5 frames a beat), give or take a frame.
        result.cuts = {{5, 15}, {17, 27}, {31, 41}, {42, 52}, {55, 65}};
        // The second cut important, numbered among the file's markers as a review numbers it.
        tempo.important = {cutMarkerIndices(job, result, markers).at(1)};
        job.exports.tempo = tempo;
        StatusText status;
        const ScanReport report = reportScan(job, result, status, markers);
        EXPECT_EQ(report.outcome, ScanOutcome::Written) << status.snapshot();
        return test::readWithMidicsv(folder / "reel-tempo.mid");
    };
    TempDir plain, spottedDir;
    ScanResult kept;
    kept.examined = 100;
    const CutList cuts(ScanMode::CompareFrames, kept, 10, spottingJob(plain.path(), MarkerNames::Plain).scan.video, 10);
    Spotting offBeat;
    // More hits than cuts, each half a beat after one: fitted, they would take the bar lines.
    for (const std::int64_t frame : {11, 23, 36, 48, 61, 73, 86, 98}) offBeat.dropHit(frame);
    offBeat.markIn(24);
    offBeat.markOut(61);
    const auto without = tempoFile({}, plain.path());
    const auto with = tempoFile(spotMarkersOf(offBeat, cuts), spottedDir.path());
    ASSERT_TRUE(without.ok && with.ok) << without.error << with.error;
    ASSERT_FALSE(without.tempos.empty());
    ASSERT_EQ(with.tempos.size(), without.tempos.size());
    for (std::size_t i = 0; i < with.tempos.size(); ++i) {
        EXPECT_EQ(with.tempos[i].tick, without.tempos[i].tick) << i;
        EXPECT_EQ(with.tempos[i].microsPerQuarter, without.tempos[i].microsPerQuarter) << i;
    }
    ASSERT_EQ(with.timeSignatures.size(), without.timeSignatures.size());
    for (std::size_t i = 0; i < with.timeSignatures.size(); ++i) EXPECT_EQ(with.timeSignatures[i].tick, without.timeSignatures[i].tick) << i;
    EXPECT_EQ(with.markerTicks.size(), without.markerTicks.size() + 10);
}

}  // namespace
}  // namespace kestrin
