// The third mode from the command line: markers at the hard cut and none in the dissolve, and a
// region to leave out that is not one is refused before anything is decoded.
#include <gtest/gtest.h>

#include <sstream>

#include "controller/messages.h"
#include "support/cli_runner.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"
#include "support/shell.h"

namespace kestrin {
namespace {

using namespace test;

TEST(CommandLineShots, MarksTheCutAndNotTheDissolve) {
    TempDir dir, scratch;
    const auto video = videos::dissolveThenCut();
    const CliResult shots = runCli({video.string(), "--folder", dir.path().string(), "--name", "shots", "--mode", "shots"},
                                   scratch);
    ASSERT_EQ(shots.exit, 0) << shots.out << shots.err;
    EXPECT_NE(shots.out.find(msg::kCompareFramesSuccess), std::string::npos);
    const auto file = readWithMidicsv(dir / "shots.mid");
    ASSERT_TRUE(file.ok) << file.error;
    // The video start, and the cut: the first frame is never a cut to this detector.
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{0, exactTick(3, 85)}));
}

// A shot of three frames keeps both its cuts, even when the shortest shot asked for is longer:
// it is a picture of its own.
TEST(CommandLineShots, TheMinimumShotLength) {
    TempDir scratch;
    const auto video = videos::shortInsert();
    const struct {
        std::vector<std::string> extra;
        std::vector<std::int64_t> ticks;
    } cases[] = {
        {{}, {0, exactTick(3, 30), exactTick(3, 33)}},
        {{"--min-shot", "3"}, {0, exactTick(3, 30), exactTick(3, 33)}},
        {{"--min-shot", "4"}, {0, exactTick(3, 30), exactTick(3, 33)}},
        {{"--min-shot", "8"}, {0, exactTick(3, 30), exactTick(3, 33)}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> args = {video.string(), "--folder", dir.path().string(), "--name", "shots", "--mode", "shots"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult r = runCli(args, scratch);
        ASSERT_EQ(r.exit, 0) << r.out << r.err;
        const auto file = readWithMidicsv(dir / "shots.mid");
        ASSERT_TRUE(file.ok) << file.error;
        EXPECT_EQ(file.markerTicks, c.ticks) << (c.extra.empty() ? "default" : c.extra.back());
    }
    for (const char* bad : {"0", "two", "-1", "1000"}) {
        TempDir dir;
        const CliResult r = runCli({video.string(), "--folder", dir.path().string(), "--mode", "shots", "--min-shot", bad}, scratch);
        EXPECT_EQ(r.exit, 2) << bad;
        EXPECT_NE(r.err.find("--min-shot takes a number"), std::string::npos) << bad << r.err;
    }
}

// Asked for, the dissolve gets a marker of its own on its first frame, named for its length, and
// the CSV lists it as a dissolve; the cut stays a cut. The frame comparison has no transitions.
TEST(CommandLineShots, MarksTransitionsWhenAsked) {
    TempDir dir, scratch;
    const auto video = videos::dissolveThenCut();
    const CliResult r = runCli({video.string(), "--folder", dir.path().string(), "--name", "shots", "--mode", "shots",
                                "--transitions", "--also", "csv"},
                               scratch);
    ASSERT_EQ(r.exit, 0) << r.out << r.err;
    const auto file = readWithMidicsv(dir / "shots.mid");
    ASSERT_TRUE(file.ok) << file.error;
    ASSERT_EQ(file.markerTicks.size(), 3u);
    // The dissolve blends frames 35 to 49.
    EXPECT_GE(file.markerTicks[1], exactTick(3, 35));
    EXPECT_LE(file.markerTicks[1], exactTick(3, 38));
    EXPECT_EQ(file.markerTicks[2], exactTick(3, 85));
    ASSERT_EQ(file.markerTexts.size(), 3u);
    const std::string& name = file.markerTexts[1];
    EXPECT_EQ(name.rfind("Dissolve ", 0), 0u) << name;
    const int frames = std::atoi(name.c_str() + 9);
    EXPECT_GE(frames, 8) << name;
    EXPECT_LE(frames, 16) << name;
    EXPECT_EQ(name, "Dissolve " + std::to_string(frames) + "f");
    EXPECT_EQ(file.markerTexts[2], "x");
    const std::string csv = readFile(dir / "shots.csv");
    EXPECT_NE(csv.find(",dissolve,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("," + name + "\r\n"), std::string::npos) << csv;

    TempDir other;
    const CliResult compare = runCli({video.string(), "--folder", other.path().string(), "--name", "c", "--transitions"}, scratch);
    ASSERT_EQ(compare.exit, 0) << compare.out << compare.err;
    for (const std::string& text : readWithMidicsv(other / "c.mid").markerTexts) EXPECT_EQ(text, "x");
}

// On a timecode of another rate the markers are placed by time, and the CSV still gives each
// its own frame of the video: the dissolve's first, then the cut's.
TEST(CommandLineShots, TransitionsPlacedByTimeKeepTheirVideoFrames) {
    TempDir dir, scratch;
    const CliResult r = runCli({videos::dissolveThenCut().string(), "--folder", dir.path().string(), "--name", "shots", "--mode",
                                "shots", "--transitions", "--also", "csv", "--rate", "30"},
                               scratch);
    ASSERT_EQ(r.exit, 0) << r.out << r.err;
    std::vector<std::pair<std::string, long>> rows;  // kind, video frame
    std::istringstream lines(readFile(dir / "shots.csv"));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string number, kind, frame;
        std::getline(fields, number, ',');
        std::getline(fields, kind, ',');
        std::getline(fields, frame, ',');
        rows.emplace_back(kind, std::stol(frame));
    }
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].first, "dissolve");
    EXPECT_GE(rows[1].second, 35);
    EXPECT_LE(rows[1].second, 38);
    EXPECT_EQ(rows[2], (std::pair<std::string, long>{"cut", 85}));
}

TEST(CommandLineShots, ARegionToIgnoreMustBeOne) {
    TempDir scratch;
    const auto video = videos::dissolveThenCut();
    for (const char* region : {"0,85,100", "0,85,100,30", "a,b,c,d", "0,0,0,10", "10,10,-5,5", "nan,0,1,1", "0,NaN,1,1",
                               "0,0,nan,1", "0,0,1,-nan", "nan(1),0,1,1", "inf,0,1,1", "0,0,1,infinity"}) {
        TempDir dir;
        const CliResult r = runCli({video.string(), "--folder", dir.path().string(), "--name", "shots", "--mode", "shots",
                                    "--ignore", region},
                                   scratch);
        EXPECT_EQ(r.exit, 1) << region;
        EXPECT_NE(r.out.find(msg::kBadIgnoreRegion), std::string::npos) << region << r.out;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << region;
    }
    TempDir dir;
    const CliResult r = runCli({video.string(), "--folder", dir.path().string(), "--name", "shots", "--mode", "shots",
                                "--ignore", " 0, 85 ,100,15"},
                               scratch);
    EXPECT_EQ(r.exit, 0) << r.out;
}

}  // namespace
}  // namespace kestrin
