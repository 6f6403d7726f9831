// The exports as a run writes them: kestrin-cli with --also, every format read back by a reader
// that is not its writer and held against the marker file of the same run.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "export/label_math.h"
#include "export/strict_csv.h"
#include "export/strict_edl.h"
#include "support/cli_runner.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"
#include "support/shell.h"

namespace kestrin::test {
namespace {

struct RunCase {
    const videos::ShotVideo* video;
    const char* rate;  // --rate
    std::size_t row;
};

TEST(ExportsOfARun, EveryFormatListsTheMarkerFilesCutsAtTheirFrames) {
    const RunCase cases[] = {
        {&videos::kShotVideos[0], "25", 3},
        {&videos::kShotVideos[2], "23.976", 5},
        {&videos::kShotVideos[1], "29.97df", 2},
    };
    TempDir scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        TempDir dir;
        const LabelRate rate = labelRateOf(c.row);
        // The video ten minutes and some frames into the session, the scan from its frame 30,
        // across a drop-frame minute.
        const std::int64_t session = countOfLabel(c.row == 2 ? "00:50:00;00" : "00:50:00:00", rate);
        const std::int64_t videoStart = countOfLabel(c.row == 2 ? "01:00:59;20" : "01:00:59:20", rate);
        const std::int64_t toVideo = videoStart - session;
        const CliResult r = runCli({videos::shots(*c.video).string(), "--folder", dir.path().string(), "--name", "reel",
                                    "--rate", c.rate, "--session", labelOfCount(session, rate), "--video-start",
                                    labelOfCount(videoStart, rate), "--start", labelOfCount(videoStart + 30, rate),
                                    "--also", "csv,edl,otio"},
                                   scratch);
        ASSERT_EQ(r.exit, 0) << r.out << r.err;
        for (const char* ext : {".csv", ".edl", ".otio"}) {
            EXPECT_NE(r.out.find((dir / (std::string("reel") + ext)).string()), std::string::npos) << ext;
        }
        const auto midi = readWithMidicsv(dir / "reel.mid");
        ASSERT_TRUE(midi.ok) << midi.error;
        ASSERT_GT(toVideo, 0);
        const auto scanned = r.out.find("start -> end: ");
        ASSERT_NE(scanned, std::string::npos);
        const std::int64_t toBeScanned = std::stoll(r.out.substr(scanned + 14));

        // CSV: one record per marker, each on the frame and tick the marker file has.
        const CsvReading csv = readCsvStrictly(readFile(dir / "reel.csv"));
        ASSERT_EQ(csv.error, "");
        ASSERT_EQ(csv.records.size(), midi.markerTicks.size() + 1);
        std::vector<std::int64_t> cutFrames;
        for (std::size_t i = 1; i < csv.records.size(); ++i) {
            const auto& rec = csv.records[i];
            const std::int64_t frame = std::stoll(rec[2]);
            EXPECT_EQ(std::stoll(rec[6]), midi.markerTicks[i - 1]) << "marker " << i;
            EXPECT_EQ(std::stoll(rec[6]), exactTick(c.row, toVideo + frame)) << "marker " << i;
            EXPECT_EQ(countOfLabel(rec[4], rate), session + toVideo + frame) << rec[4];  // the session clock
            if (rec[1] == "cut") cutFrames.push_back(frame);
        }
        // The shots' joins at 31 and 50 (the first scanned frame is a cut against black).
        EXPECT_EQ(cutFrames, (std::vector<std::int64_t>{30, 31, 50}));

        // EDL: an event per shot, the record side on the session's labels, out points tiling.
        const EdlReading edl = readEdlStrictly(readFile(dir / "reel.edl"), rate);
        ASSERT_EQ(edl.error, "");
        EXPECT_EQ(edl.frameCodeMode, c.row == 2 ? "DROP FRAME" : "NON-DROP FRAME");
        ASSERT_EQ(edl.events.size(), 3u);  // 30-31, 31-50, 50-end
        const std::int64_t joins[] = {30, 31, 50};
        for (std::size_t i = 0; i < edl.events.size(); ++i) {
            EXPECT_EQ(countOfLabel(edl.events[i].recordIn, rate), videoStart + joins[i]);
            if (i + 1 < edl.events.size()) {
                EXPECT_EQ(edl.events[i].recordOut, edl.events[i + 1].recordIn);
            }
            if (c.row == 2) {
                EXPECT_NE(edl.events[i].recordIn.find(';'), std::string::npos);
            }
        }

        // OTIO: clips tile the scan from its start to its end (the video's), a marker at each cut.
        const auto otio = nlohmann::json::parse(readFile(dir / "reel.otio"), nullptr, false);
        ASSERT_FALSE(otio.is_discarded());
        const auto& track = otio["tracks"]["children"][0];
        double covered = 0;
        for (const auto& clip : track["children"]) covered += clip["source_range"]["duration"]["value"].get<double>();
        EXPECT_DOUBLE_EQ(covered, static_cast<double>(toBeScanned));
        std::vector<double> markedAt;
        for (const auto& marker : track["markers"]) markedAt.push_back(marker["marked_range"]["start_time"]["value"].get<double>());
        EXPECT_EQ(markedAt.size(), cutFrames.size());  // the marker file's cuts, the one on the scan start too
    }
}

// A video whose frames are not the timecode's: the CSV's video frame is the frame as decoded,
// counted from the video's first, while its ticks stay the marker file's.
TEST(ExportsOfARun, TheCsvCountsTheVideosOwnFramesAtAnyRate) {
    struct Case {
        std::filesystem::path video;
        const char* rate;
        std::vector<std::int64_t> cuts;  // the first frame against black, then the joins
    };
    const Case cases[] = {
        {videos::offRate(videos::kOffRateVideos[0]), "25", {0, 61, 101}},  // 50p
        {videos::shots12048(), "24", {0, 20, 35}},
        {videos::variableRateShots(), "23.976", {0, 30, 60}},  // 30, 24 and 15 fps
    };
    TempDir scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video.filename().string());
        TempDir dir;
        const CliResult r = runCli({c.video.string(), "--folder", dir.path().string(), "--name", "reel", "--rate",
                                    c.rate, "--also", "csv"},
                                   scratch);
        ASSERT_EQ(r.exit, 0) << r.out << r.err;
        ASSERT_NE(r.out.find("markers placed by time"), std::string::npos) << r.out;
        const auto midi = readWithMidicsv(dir / "reel.mid");
        ASSERT_TRUE(midi.ok) << midi.error;
        const CsvReading csv = readCsvStrictly(readFile(dir / "reel.csv"));
        ASSERT_EQ(csv.error, "");
        ASSERT_EQ(csv.records.size(), midi.markerTicks.size() + 1);
        std::vector<std::int64_t> cuts;
        for (std::size_t i = 1; i < csv.records.size(); ++i) {
            EXPECT_EQ(std::stoll(csv.records[i][6]), midi.markerTicks[i - 1]) << "marker " << i;
            if (csv.records[i][1] == "cut") cuts.push_back(std::stoll(csv.records[i][2]));
        }
        EXPECT_EQ(cuts, c.cuts);
    }
}

TEST(ExportsOfARun, NumberedNamesInTheMarkerFileAndTakenNamesRefused) {
    TempDir dir, scratch;
    const auto video = videos::shots(videos::kShots25).string();
    const CliResult r = runCli({video, "--folder", dir.path().string(), "--name", "reel", "--marker-names", "numbered",
                                "--video-start", "01:00:00:00"},
                               scratch);
    ASSERT_EQ(r.exit, 0) << r.out << r.err;
    const std::string bytes = readFile(dir / "reel.mid");
    for (const char* text : {"Video start", "Cut 001 01:00:00:00", "Cut 002 01:00:01:06", "Cut 003 01:00:02:00"}) {
        EXPECT_NE(bytes.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(bytes.find("Scan start"), std::string::npos);  // the scan starts at the video start
    EXPECT_TRUE(readWithMidicsv(dir / "reel.mid").ok);

    // An export of that name already there refuses the run before anything is scanned.
    { std::ofstream(dir / "take.edl") << "someone else's"; }
    const CliResult taken = runCli({video, "--folder", dir.path().string(), "--name", "take", "--also", "edl"}, scratch);
    EXPECT_EQ(taken.exit, 1);
    EXPECT_NE(taken.out.find("That file name already exists, please choose another.\n"), std::string::npos) << taken.out;
    EXPECT_FALSE(std::filesystem::exists(dir / "take.mid"));
}

}  // namespace
}  // namespace kestrin::test
