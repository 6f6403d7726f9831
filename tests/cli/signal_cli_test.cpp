// --signal writes what the scan saw of every frame beside the cuts it found, so a sensitivity can
// be picked from a plot: the rows are the scan's own values, and the rows marked as cuts are the
// markers of the file written with it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/cli_runner.h"
#include "support/scan_runner.h"
#include "support/shell.h"

namespace kestrin {
namespace {

using namespace test;

using Row = std::vector<std::string>;

std::vector<Row> readCsv(const std::filesystem::path& file) {
    std::vector<Row> rows;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);) {
        EXPECT_TRUE(!line.empty() && line.back() == '\r') << "lines end in CR LF";
        if (!line.empty() && line.back() == '\r') line.pop_back();
        Row row;
        std::istringstream fields(line);
        for (std::string f; std::getline(fields, f, ',');) row.push_back(f);
        rows.push_back(row);
    }
    return rows;
}

TEST(CommandLineSignal, CompareRowsAreTheScansAveragesAndTheCutsAreTheFilesMarkers) {
    TempDir dir, scratch;
    const auto video = videos::shots(videos::kShots25);
    const CliResult r = runCli({video.string(), "--folder", dir.path().string(), "--name", "take", "--session",
                                "00:59:58:00", "--video-start", "01:00:00:00", "--signal", (dir / "take.csv").string()},
                               scratch);
    ASSERT_EQ(r.exit, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Signal file written: " + (dir / "take.csv").string() + "\n"), std::string::npos) << r.out;

    const auto rows = readCsv(dir / "take.csv");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (Row{"Video frame", "Video timecode", "Session timecode", "Seconds from video start", "Red",
                            "Green", "Blue", "Largest change", "Cut"}));
    TempDir other;
    Job job = jobFor(video, other.path(), videos::kShots25.row);
    job.scan.distanceToBeScanned = job.scan.video.totalVideoLengthInFrames;  // as a run to the video's end
    const ScanRun scan = runScan(job, other);
    ASSERT_EQ(rows.size(), scan.result.signal.averages.size() + 1);
    std::vector<std::int64_t> cutFrames;
    int previous[3] = {0, 0, 0};
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const Row& row = rows[i];
        ASSERT_EQ(row.size(), 9u) << i;
        const auto& a = scan.result.signal.averages[i - 1];
        EXPECT_EQ(row[0], std::to_string(i - 1));
        EXPECT_EQ((Row{row[4], row[5], row[6]}), (Row{std::to_string(a[0]), std::to_string(a[1]), std::to_string(a[2])}));
        int largest = 0;
        for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(a[c] - previous[c]));
        std::copy(a.begin(), a.end(), previous);
        EXPECT_EQ(std::stod(row[7]), largest) << i;
        // At the default sensitivity a change above 10 is a cut.
        EXPECT_EQ(row[8], largest > 10 ? "1" : "0") << i;
        if (row[8] == "1") cutFrames.push_back(static_cast<std::int64_t>(i - 1));
    }
    // 25 fps: frame 31 is 01:00:01:06 on the video's clock, and on the session's, which reaches
    // the video start two seconds after its own start.
    EXPECT_EQ((Row{rows[32][1], rows[32][2], rows[32][3]}), (Row{"01:00:01:06", "01:00:01:06", "1.240000"}));
    EXPECT_EQ(cutFrames, (std::vector<std::int64_t>{0, 31, 50}));
    const auto file = readWithMidicsv(dir / "take.mid");
    ASSERT_TRUE(file.ok) << file.error;
    std::vector<std::int64_t> expected = {exactTick(3, 50)};  // the video start, two seconds in
    for (const std::int64_t f : cutFrames) expected.push_back(exactTick(3, 50 + f));
    EXPECT_EQ(file.markerTicks, expected);
}

TEST(CommandLineSignal, KeyFrameRowsMarkEveryKeyFramePassed) {
    TempDir dir, scratch;
    const auto video = videos::shots(videos::kShots25);
    const CliResult r = runCli({video.string(), "--folder", dir.path().string(), "--name", "k", "--mode", "keyframes",
                                "--signal", (dir / "k.csv").string()},
                               scratch);
    ASSERT_EQ(r.exit, 0) << r.out << r.err;
    const auto rows = readCsv(dir / "k.csv");
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(4), "Key frame");
    std::vector<std::int64_t> keys, cuts;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].at(4) == "1") keys.push_back(std::stoll(rows[i][0]));
        if (rows[i].at(5) == "1") cuts.push_back(std::stoll(rows[i][0]));
    }
    // Key frames every 12 frames and at the joins; the joins break the cadence.
    EXPECT_EQ(keys, (std::vector<std::int64_t>{12, 24, 31, 43, 50, 62, 74, 86}));
    EXPECT_EQ(cuts, (std::vector<std::int64_t>{31, 50}));
}

// The signal file is never written over, and a name taken refuses the run before it scans.
TEST(CommandLineSignal, ATakenNameRefusesTheRunAndSeveralVideosNeedTheStem) {
    TempDir dir, scratch;
    const auto video = videos::shots(videos::kShots25);
    { std::ofstream(dir / "take.csv") << "mine"; }
    const CliResult taken =
        runCli({video.string(), "--folder", dir.path().string(), "--name", "take", "--signal", (dir / "take.csv").string()},
               scratch);
    EXPECT_EQ(taken.exit, 1);
    EXPECT_NE(taken.out.find("Signal file not written: " + (dir / "take.csv").string() + ": File exists\n"),
              std::string::npos)
        << taken.out;
    EXPECT_EQ(taken.out.find("scanning..."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "take.mid"));
    EXPECT_EQ(readFile(dir / "take.csv"), "mine");

    const auto second = videos::shots(videos::kShots2997);
    const CliResult fixed = runCli({video.string(), second.string(), "--folder", dir.path().string(), "--signal",
                                    (dir / "signal.csv").string()},
                                   scratch);
    EXPECT_EQ(fixed.exit, 2);
    EXPECT_NE(fixed.err.find("--signal needs {stem}"), std::string::npos) << fixed.err;
    const CliResult stems = runCli({video.string(), second.string(), "--folder", dir.path().string(), "--signal",
                                    (dir / "{stem}.csv").string()},
                                   scratch);
    EXPECT_EQ(stems.exit, 0) << stems.out << stems.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "shots25_bframes.csv"));
    EXPECT_TRUE(std::filesystem::exists(dir / "shots2997.csv"));
}

}  // namespace
}  // namespace kestrin
