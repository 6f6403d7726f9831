// Several videos in one call: a marker file each, named from a template, up to --jobs at once,
// a summary line each; and --json for scripts.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "controller/messages.h"
#include "support/cli_runner.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"
#include "support/shell.h"

namespace kestrin {
namespace {

using namespace test;

// Three videos at three rates, copied under names of their own.
struct Reels {
    TempDir dir;
    std::vector<std::filesystem::path> videos;
    Reels() {
        const std::pair<const char*, std::filesystem::path> from[] = {
            {"reel1.mp4", videos::shots(videos::kShotVideos[0])},
            {"reel2.mov", videos::shots(videos::kShotVideos[2])},
            {"reel3.mkv", videos::shots(videos::kShotVideos[3])},
        };
        std::filesystem::create_directory(dir / "in");
        std::filesystem::create_directory(dir / "out");
        for (const auto& [name, source] : from) {
            std::filesystem::copy_file(source, dir / "in" / name);
            videos.push_back(dir / "in" / name);
        }
    }
    std::filesystem::path out(const std::string& name) const { return dir / "out" / name; }
    std::vector<std::string> args(std::vector<std::string> more) const {
        std::vector<std::string> a;
        for (const auto& v : videos) a.push_back(v.string());
        a.insert(a.end(), {"--folder", (dir / "out").string()});
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The last lines of the output, one a video.
std::vector<std::string> summary(const std::string& out, std::size_t count) {
    const auto all = lines(out);
    if (all.size() < count) return all;
    return {all.end() - static_cast<std::ptrdiff_t>(count), all.end()};
}

// One name is taken before the call: that video alone is refused, at one job or three at once.
TEST(Batch, ThreeVideosOneNameTaken) {
    TempDir scratch;
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        Reels reels;
        { std::ofstream(reels.out("reel2-cuts.mid")) << "someone else's"; }
        const CliResult r = runCli(reels.args({"--name", "{stem}-cuts", "--jobs", jobs}), scratch);
        EXPECT_EQ(r.exit, 1) << r.out << r.err;
        EXPECT_EQ(summary(r.out, 3),
                  (std::vector<std::string>{
                      reels.videos[0].string() + ": written " + reels.out("reel1-cuts.mid").string() + ", 3 cuts",
                      reels.videos[1].string() + ": refused: That file name already exists, please choose another.",
                      reels.videos[2].string() + ": written " + reels.out("reel3-cuts.mid").string() + ", 3 cuts",
                  }));
        EXPECT_EQ(readFile(reels.out("reel2-cuts.mid")), "someone else's");
        // Each file holds its own video's cuts at its own rate: the joins at 31 and 50.
        for (const auto& [file, row] : {std::pair{"reel1-cuts.mid", 3}, std::pair{"reel3-cuts.mid", 4}}) {
            const auto read = readWithMidicsv(reels.out(file));
            ASSERT_TRUE(read.ok) << read.error;
            EXPECT_EQ(read.markerTicks, (std::vector<std::int64_t>{0, 0, exactTick(row, 31), exactTick(row, 50)})) << file;
        }
        // Each video's console stays in one piece, run side by side or not.
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string head = "Video File Path:file://" + reels.videos[i].string() + "\n";
            const auto begin = r.out.find(head);
            ASSERT_NE(begin, std::string::npos) << r.out;
            const auto next = r.out.find("Video File Path:", begin + head.size());
            const std::string block = r.out.substr(begin, next == std::string::npos ? std::string::npos : next - begin);
            const std::string ending = i == 1 ? std::string(msg::kNameTaken)
                                              : "SUCCESS! .mid file written\n" +
                                                    reels.out("reel" + std::to_string(i + 1) + "-cuts.mid").string() + "\n";
            EXPECT_NE(block.find(".mid File Destination:"), std::string::npos) << block;
            EXPECT_NE(block.find(ending), std::string::npos) << block;
        }
    }
}

TEST(Batch, EveryFileWrittenIsStatusZero) {
    TempDir scratch;
    Reels reels;
    const CliResult r = runCli(reels.args({"--jobs", "2", "--mode", "keyframes"}), scratch);
    EXPECT_EQ(r.exit, 0) << r.out << r.err;
    for (const char* name : {"reel1.mid", "reel2.mid", "reel3.mid"}) EXPECT_TRUE(readWithMidicsv(reels.out(name)).ok) << name;
    EXPECT_EQ(summary(r.out, 3)[1], reels.videos[1].string() + ": written " + reels.out("reel2.mid").string() + ", 2 cuts");
}

// Within a call a name goes to the first video that asks for it, whichever run gets there first:
// a template without {stem}, or two videos of one stem from two folders.
TEST(Batch, ANameTwoVideosOfTheCallAskForGoesToTheFirst) {
    TempDir scratch;
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(std::string("--jobs ") + jobs);
        Reels reels;
        const CliResult r = runCli(reels.args({"--name", "session.mid", "--jobs", jobs}), scratch);
        EXPECT_EQ(r.exit, 1) << r.out << r.err;
        const auto last = summary(r.out, 3);
        EXPECT_EQ(last[0], reels.videos[0].string() + ": written " + reels.out("session.mid").string() + ", 3 cuts");
        for (std::size_t i : {1u, 2u}) {
            EXPECT_EQ(last[i], reels.videos[i].string() + ": refused: That file name already exists, please choose another.");
        }
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(reels.dir / "out")) names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"session.mid"});
    }
}

// A failure of one video leaves the others alone, and each says why in its line.
TEST(Batch, EachVideoEndsOnItsOwn) {
    TempDir scratch;
    Reels reels;
    std::filesystem::resize_file(reels.videos[0], 100);  // nothing readable left
    const CliResult r = runCli(reels.args({"--jobs", "3", "--end", "00:00:10:00"}), scratch);
    EXPECT_EQ(r.exit, 1);
    const auto last = summary(r.out, 3);
    EXPECT_EQ(last[0].rfind(reels.videos[0].string() + ": refused: No video track could be read from this file. ", 0), 0u)
        << last[0];
    EXPECT_EQ(last[1], reels.videos[1].string() + ": written " + reels.out("reel2.mid").string() + ", 3 cuts");
    EXPECT_EQ(last[2], reels.videos[2].string() + ": written " + reels.out("reel3.mid").string() + ", 3 cuts");
}

// A video that gives out before the scan end is written and said to have ended early, in the
// summary and in the JSON, and the call's status is 1.
TEST(Batch, AnEarlyEndIsWrittenAndSaidSo) {
    TempDir scratch, dir;
    const auto cut = dir / "cut.mp4";
    std::filesystem::copy_file(videos::shots(videos::kShots25FastStart), cut);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) * 6 / 10);
    const auto whole = videos::shots(videos::kShots25);
    std::filesystem::create_directory(dir / "out");
    const std::vector<std::string> args = {cut.string(), whole.string(), "--folder", (dir / "out").string()};
    const CliResult text = runCli(args, scratch);
    EXPECT_EQ(text.exit, 1);
    const auto last = summary(text.out, 2);
    EXPECT_EQ(last[0].rfind(cut.string() + ": written " + (dir / "out/cut.mid").string() + ", 3 cuts, " +
                                "but the video ended before the scan end (",
                            0),
              0u)
        << last[0];
    EXPECT_EQ(last[0].substr(last[0].size() - 7), " of 90)");
    EXPECT_EQ(last[1], whole.string() + ": written " + (dir / "out/shots25_bframes.mid").string() + ", 3 cuts");

    std::filesystem::remove_all(dir / "out");
    std::filesystem::create_directory(dir / "out");
    std::vector<std::string> withJson = args;
    withJson.push_back("--json");
    const CliResult json = runCli(withJson, scratch);
    EXPECT_EQ(json.exit, 1);
    const auto first = nlohmann::json::parse(lines(json.out).at(0));
    EXPECT_EQ(first["outcome"], "ended-early");
    EXPECT_EQ(first["files"], nlohmann::json::array({(dir / "out/cut.mid").string()}));
    EXPECT_EQ(first["framesExpected"], 90);
    EXPECT_LT(first["framesScanned"].get<int>(), 90);
    EXPECT_EQ(first["message"], "Warning: the video ended before the scan end, " +
                                    std::to_string(first["framesScanned"].get<int>()) + " of 90 frames scanned.");
    EXPECT_EQ(nlohmann::json::parse(lines(json.out).at(1))["outcome"], "written");
}

// One JSON object a line, one a video, in the order given; the console goes to standard error.
TEST(Batch, JsonForScripts) {
    TempDir scratch;
    Reels reels;
    { std::ofstream(reels.out("reel2.mid")) << "taken"; }
    const CliResult r = runCli(reels.args({"--json", "--video-start", "01:00:00:00", "--jobs", "2"}), scratch);
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("SUCCESS! .mid file written\n"), std::string::npos) << r.err;
    const auto objects = lines(r.out);
    ASSERT_EQ(objects.size(), 3u) << r.out;
    std::vector<nlohmann::json> json;
    for (const auto& line : objects) json.push_back(nlohmann::json::parse(line));

    EXPECT_EQ(json[0]["video"], reels.videos[0].string());
    EXPECT_EQ(json[0]["rate"], "25");
    EXPECT_EQ(json[0]["outcome"], "written");
    EXPECT_EQ(json[0]["message"], "");
    EXPECT_EQ(json[0]["files"], nlohmann::json::array({reels.out("reel1.mid").string()}));
    EXPECT_EQ(json[0]["framesScanned"], 90);
    EXPECT_EQ(json[0]["framesExpected"], 90);
    // The red first frame against the black before it, then the joins at 31 and 50.
    const auto cuts = json[0]["cuts"];
    ASSERT_EQ(cuts.size(), 3u) << cuts;
    const std::tuple<int, const char*, double> expected[] = {{0, "01:00:00:00", 0.0}, {31, "01:00:01:06", 1.24},
                                                            {50, "01:00:02:00", 2.0}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cuts[i]["frame"], std::get<0>(expected[i]));
        EXPECT_EQ(cuts[i]["timecode"], std::get<1>(expected[i]));
        EXPECT_DOUBLE_EQ(cuts[i]["seconds"].get<double>(), std::get<2>(expected[i]));
    }

    EXPECT_EQ(json[1]["outcome"], "refused");
    EXPECT_EQ(json[1]["rate"], "23.976");
    EXPECT_EQ(json[1]["message"], "That file name already exists, please choose another.");
    EXPECT_EQ(json[1]["files"], nlohmann::json::array());
    EXPECT_EQ(json[1]["cuts"], nlohmann::json::array());
    EXPECT_EQ(readFile(reels.out("reel2.mid")), "taken");

    // 24 fps: frame 31 is 1.291667 s into the video, labelled 01:00:01:07.
    EXPECT_EQ(json[2]["rate"], "24");
    EXPECT_EQ(json[2]["cuts"][1]["timecode"], "01:00:01:07");
    EXPECT_NEAR(json[2]["cuts"][1]["seconds"].get<double>(), 31.0 / 24, 1e-9);
}

// A drop-frame label carries its semicolon; frames count from the video's first, though the
// scan starts later.
TEST(Batch, JsonAtDropFrameFromALaterStart) {
    TempDir scratch, dir;
    const auto video = videos::shots(videos::kShots2997);
    const CliResult r = runCli({video.string(), "--folder", dir.path().string(), "--json", "--video-start",
                                "00:00:59:00", "--start", "00:00:59:20"},
                               scratch);
    EXPECT_EQ(r.exit, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["rate"], "29.97df");
    // The first frame scanned (against the nothing before it), then the joins. Frame 31 lies a
    // second and a frame after 00:00:59;00, past the minute, where drop-frame skips ;00 and ;01.
    const auto& cuts = json["cuts"];
    ASSERT_EQ(cuts.size(), 3u) << json;
    EXPECT_EQ(cuts[0]["frame"], 20);
    EXPECT_EQ(cuts[0]["timecode"], "00:00:59;20");
    EXPECT_EQ(cuts[1]["frame"], 31);
    EXPECT_EQ(cuts[1]["timecode"], "00:01:00;03");
    EXPECT_NEAR(cuts[1]["seconds"].get<double>(), 31 * 1001.0 / 30000, 1e-9);
    EXPECT_EQ(cuts[2]["timecode"], "00:01:00;22");
    EXPECT_EQ(json["framesExpected"], 70);
}

// A video placed by time: each cut's frame is the video's own, its label the marker's on the
// timecode. Shots at 30, 24 and 15 fps joined at 1 s and 2.25 s, the video frames 30 and 60.
TEST(Batch, JsonLabelsOfAVideoPlacedByTime) {
    TempDir scratch, dir;
    const CliResult r = runCli({videos::variableRateShots().string(), "--folder", dir.path().string(), "--json",
                                "--rate", "25", "--video-start", "01:00:00:00"},
                               scratch);
    EXPECT_EQ(r.exit, 0) << r.err;
    const auto json = nlohmann::json::parse(r.out);
    const auto& cuts = json["cuts"];
    ASSERT_EQ(cuts.size(), 3u) << json;
    const std::tuple<int, const char*, double> expected[] = {
        {0, "01:00:00:00", 0.0}, {30, "01:00:01:00", 1.0}, {60, "01:00:02:06", 2.25}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(cuts[i]["frame"], std::get<0>(expected[i]));
        EXPECT_EQ(cuts[i]["timecode"], std::get<1>(expected[i]));
        EXPECT_NEAR(cuts[i]["seconds"].get<double>(), std::get<2>(expected[i]), 1e-9);
    }
}

}  // namespace
}  // namespace kestrin
