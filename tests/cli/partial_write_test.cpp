// What a run says when some of its files are written and some are not: the marker file is
// named as written, each file beside it that is not is named with its reason, and a comparison
// that cannot write its change list takes back its markers, so that it can be run again.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "controller/messages.h"
#include "support/cli_runner.h"
#include "support/shell.h"
#include "support/spawned_cli.h"
#include "support/video_catalogue.h"

namespace kestrin {
namespace {

using namespace test;

std::string lastLineOf(const std::string& text) {
    std::string last;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) last = line;
    return last;
}

// A scan whose CSV name is taken and whose signal folder goes away while it scans: the marker
// file and the EDL are written, the CSV and the signal are not, and both outputs say so.
TEST(PartialWrites, AnExportAndTheSignalLostDuringTheScanKeepTheMarkerFile) {
    const auto video = videos::longPattern();
    const std::string stem = video.stem().string();
    for (const bool json : {true, false}) {
        SCOPED_TRACE(json ? "json" : "summary");
        TempDir dir;
        std::filesystem::create_directory(dir / "out");
        std::filesystem::create_directory(dir / "sig");
        // A second video makes a summary; it scans after the first and is written whole.
        const auto second = videos::tinyShots();
        std::vector<std::string> args = {video.string(), second.string(), "--folder", (dir / "out").string(),
                                         "--also", "csv,edl", "--signal", (dir / "sig/{stem}.csv").string()};
        if (json) args.push_back("--json");
        Spawned cli(args, 0, true);
        std::string text;
        ASSERT_TRUE(cli.readUntil(text, msg::kScanningWord)) << text;
        { std::ofstream(dir / "out" / (stem + ".csv")) << "someone's"; }
        std::filesystem::remove_all(dir / "sig");
        EXPECT_EQ(cli.finish(text), 1) << text;

        const auto mid = dir / "out" / (stem + ".mid"), edl = dir / "out" / (stem + ".edl");
        const auto csv = dir / "out" / (stem + ".csv"), signal = dir / "sig" / (stem + ".csv");
        EXPECT_TRUE(std::filesystem::is_regular_file(mid));
        EXPECT_TRUE(std::filesystem::is_regular_file(edl));
        EXPECT_EQ(readFile(csv), "someone's");
        const std::string csvReason = csv.string() + " (File exists)";
        const std::string signalReason = signal.string() + " (No such file or directory)";
        if (json) {
            // The JSON lines come last, one a video.
            const auto end = text.rfind('\n', text.size() - 2);
            const auto start = text.rfind('\n', end - 1) + 1;
            const auto first = nlohmann::json::parse(text.substr(start, end - start));
            EXPECT_EQ(first["outcome"], "partly-written") << first;
            EXPECT_EQ(first["files"], nlohmann::json::array({mid.string(), edl.string()}));
            EXPECT_EQ(first["notWritten"], nlohmann::json::array({csv.string(), signal.string()}));
            EXPECT_EQ(first["message"], csvReason + "; " + signalReason);
            const auto last = nlohmann::json::parse(lastLineOf(text));
            // Its signal folder is gone before it starts, so it is refused before its scan.
            EXPECT_EQ(last["outcome"], "refused") << last;
            EXPECT_NE(last["message"].get<std::string>().find("No such file or directory"), std::string::npos) << last;
            EXPECT_TRUE(last["files"].empty()) << last;
        } else {
            const std::string line = text.substr(text.find(video.string() + ": "));
            const std::string summary = line.substr(0, line.find('\n'));
            EXPECT_EQ(summary.rfind(video.string() + ": written " + mid.string() + ", ", 0), 0u) << summary;
            const std::string notWritten = std::string("; ") + msg::kSummaryNotWritten + ": " + csvReason + ", " + signalReason;
            ASSERT_GE(summary.size(), notWritten.size());
            EXPECT_EQ(summary.substr(summary.size() - notWritten.size()), notWritten) << summary;
            EXPECT_EQ(summary.find("SUCCESS"), std::string::npos) << summary;
        }
    }
}

// A marker file whose name is taken while it scans: nothing is written, and the JSON names the
// marker file, and only it, as not written.
TEST(PartialWrites, AMarkerFileTakenDuringTheScanIsNamedNotWritten) {
    const auto video = videos::longPattern();
    const std::string stem = video.stem().string();
    TempDir dir;
    Spawned cli({video.string(), "--folder", dir.path().string(), "--also", "csv", "--json"}, 0, true);
    std::string text;
    ASSERT_TRUE(cli.readUntil(text, msg::kScanningWord)) << text;
    const auto mid = dir / (stem + ".mid");
    { std::ofstream(mid) << "someone's"; }
    EXPECT_EQ(cli.finish(text), 1) << text;
    EXPECT_EQ(readFile(mid), "someone's");
    EXPECT_FALSE(std::filesystem::exists(dir / (stem + ".csv")));
    const auto line = nlohmann::json::parse(lastLineOf(text));
    EXPECT_EQ(line["outcome"], "write-failed") << line;
    EXPECT_TRUE(line["files"].empty()) << line;
    EXPECT_EQ(line["notWritten"], nlohmann::json::array({mid.string()})) << line;
}

// A name of the pair taken during the comparison: the markers are taken back and the console
// says so; once the name is free again the comparison runs again.
TEST(PartialWrites, AComparisonThatLosesItsChangeListTakesBackItsMarkers) {
    TempDir dir, scratch;
    const auto video = videos::longPattern();
    Spawned cli({"compare", video.string(), video.string(), "--folder", dir.path().string(), "--name", "take1"});
    std::string text;
    ASSERT_TRUE(cli.readUntil(text, msg::kComparingWord)) << text;
    { std::ofstream(dir / "take1.csv") << "someone's"; }
    EXPECT_EQ(cli.finish(text), 1) << text;
    char removed[1024];
    std::snprintf(removed, sizeof removed, msg::kConformMarkersRemoved, (dir / "take1.mid").c_str());
    const std::string expected = std::string(msg::kChangeListError) + "File exists\n" + removed;
    ASSERT_GE(text.size(), expected.size());
    EXPECT_EQ(text.substr(text.size() - expected.size()), expected) << text;
    EXPECT_FALSE(std::filesystem::exists(dir / "take1.mid"));
    EXPECT_EQ(readFile(dir / "take1.csv"), "someone's");

    std::filesystem::remove(dir / "take1.csv");
    const CliResult again =
        runCli({"compare", video.string(), video.string(), "--folder", dir.path().string(), "--name", "take1"}, scratch);
    EXPECT_EQ(again.exit, 0) << again.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "take1.mid"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "take1.csv"));
}

}  // namespace
}  // namespace kestrin
