// --signal writes what the scan saw of every frame beside the cuts it found, so a sensitivity can
// be picked from a plot: the rows are the scan's own values, and the rows marked as cuts are the
// markers of the file written with it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "controller/messages.h"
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

std::string signalNotWritten(const std::filesystem::path& file, const std::string& reason) {
    return "Signal file not written: " + file.string() + ": " + reason + "\n";
}

// Every refusal of the signal file comes before the scan, with its own reason, and refuses the run.
TEST(CommandLineSignal, RefusalsComeBeforeTheScanWithTheirReasons) {
    TempDir dir, scratch;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const OtherUser user;
    if (!user.unreachable().empty()) GTEST_SKIP() << user.unreachable();
    const auto video = user.share(videos::shots(videos::kShots25));
    const auto out = dir / "out";
    std::filesystem::create_directory(out);
    std::filesystem::permissions(out, std::filesystem::perms::all);
    std::filesystem::create_directory_symlink(out, dir / "link");
    for (const char* locked : {"sealed", "readonly"}) std::filesystem::create_directory(dir / locked);
    std::filesystem::permissions(dir / "sealed", std::filesystem::perms::none);
    std::filesystem::permissions(dir / "readonly", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                       std::filesystem::perms::others_read |
                                                       std::filesystem::perms::others_exec);
    std::filesystem::path deep = dir.path();
    while (deep.string().size() < 4200) deep /= std::string(200, 'd');
    const struct {
        std::filesystem::path signal;
        std::string reason;
    } cases[] = {
        {dir / "gone" / "s.csv", "No such file or directory"},
        {dir / "sealed" / "s.csv", "Permission denied"},
        {dir / "readonly" / "s.csv", "Permission denied"},
        {out / (std::string(300, 'n') + ".csv"), "File name too long"},
        {deep / "s.csv", "File name too long"},
        {out / "take.csv", msg::kSignalIsTheRunsOwnFile},   // the CSV export's
        {out / "take.mid", msg::kSignalIsTheRunsOwnFile},   // the marker file's
        {dir / "link" / "take.edl", msg::kSignalIsTheRunsOwnFile},  // the same folder by another path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal.string().substr(0, 200));
        const CliResult r = runCli({video.string(), "--folder", out.string(), "--name", "take", "--also", "csv,edl",
                                    "--signal", c.signal.string()},
                                   scratch, user);
        EXPECT_EQ(r.exit, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(signalNotWritten(c.signal, c.reason)), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("scanning..."), std::string::npos) << r.out;
        EXPECT_TRUE(std::filesystem::is_empty(out));
    }
}

// A scan that fails has no signal, and the console says so.
TEST(CommandLineSignal, AScanThatDoesNotFinishSaysSo) {
    TempDir dir, scratch;
    // One frame of 8200 x 8200, over what the decoder takes: the probe passes, the scan fails.
    const auto video = dir / "huge_frame.y4m";
    const std::string header = "YUV4MPEG2 W8200 H8200 F25:1 Ip A1:1 Cmono\nFRAME\n";
    std::ofstream(video, std::ios::binary) << header;
    std::filesystem::resize_file(video, header.size() + 8200 * 8200);
    const auto signal = dir / "s.csv";
    const CliResult r =
        runCli({video.string(), "--folder", dir.path().string(), "--name", "take", "--signal", signal.string()}, scratch);
    EXPECT_EQ(r.exit, 1) << r.out << r.err;
    EXPECT_NE(r.out.find(msg::kAssetReaderError), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(signalNotWritten(signal, msg::kSignalScanUnfinished)), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(signal));
}

// Runs kestrin-cli on a long video and calls `meanwhile` once it says it is scanning; its
// console and exit status.
std::pair<std::string, int> runWhileScanning(const std::vector<std::string>& args, const std::function<void()>& meanwhile) {
    std::string command = shellQuote(KESTRIN_CLI_PATH) + " " + shellQuote(videos::longPattern().string());
    for (const auto& a : args) command += " " + shellQuote(a);
    FILE* pipe = ::popen((command + " --end 00:00:20:00 2>/dev/null").c_str(), "r");
    if (!pipe) return {"", -1};
    std::string out;
    bool called = false;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        out.push_back(static_cast<char>(c));
        if (!called && out.find("scanning...  \n\n") != std::string::npos) {
            meanwhile();
            called = true;
        }
    }
    const int status = ::pclose(pipe);
    EXPECT_TRUE(called) << out;
    return {out, WEXITSTATUS(status)};
}

// An export that fails does not take the signal file with it.
TEST(CommandLineSignal, WrittenWhenAnExportFails) {
    TempDir dir;
    const auto [out, exit] = runWhileScanning(
        {"--folder", dir.path().string(), "--name", "take", "--also", "csv", "--signal", (dir / "signal.csv").string()},
        [&] { std::ofstream(dir / "take.csv") << "mine"; });
    EXPECT_EQ(exit, 1);
    EXPECT_NE(out.find("CSV file not written: File exists\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Signal file written: " + (dir / "signal.csv").string() + "\n"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir / "take.mid"));
    EXPECT_EQ(readFile(dir / "take.csv"), "mine");
    EXPECT_GT(std::filesystem::file_size(dir / "signal.csv"), 0u);
}

// The signal's folder is pinned before the scan: renamed and a link put in its place meanwhile,
// the file lands in the folder under its new name and nothing goes behind the link.
TEST(CommandLineSignal, ItsFolderIsPinnedBeforeTheScan) {
    TempDir dir;
    for (const char* folder : {"signals", "elsewhere"}) std::filesystem::create_directory(dir / folder);
    const auto [out, exit] = runWhileScanning(
        {"--folder", dir.path().string(), "--name", "take", "--signal", (dir / "signals" / "s.csv").string()}, [&] {
            std::filesystem::rename(dir / "signals", dir / "moved");
            std::filesystem::create_directory_symlink(dir / "elsewhere", dir / "signals");
        });
    EXPECT_EQ(exit, 0) << out;
    EXPECT_NE(out.find("Signal file written: " + (dir / "moved" / "s.csv").string() + "\n"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(dir / "moved" / "s.csv"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "elsewhere"));
}

}  // namespace
}  // namespace kestrin
