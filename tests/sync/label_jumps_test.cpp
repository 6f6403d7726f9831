// A burnt-in label that does not count on where the picture does, found by following its last
// digit through the scan and reading the labels there.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "support/desk.h"
#include "support/sync_videos.h"

namespace kestrin {
namespace {

using namespace test;
using F = TimecodeField;

// The console's lines of the picture's repeats and the labels' jumps, in order.
std::string syncLines(const std::string& console) {
    std::istringstream in(console);
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind("picture ", 0) == 0 || line.rfind("burnt-in label", 0) == 0) out += line + "\n";
    }
    return out;
}

// The video chosen with its window read, Video start and the session from its first label, and
// a whole scan run.
std::string consoleAfterScan(const std::filesystem::path& video, std::size_t row, ScanMode mode) {
    Desk d;
    d.rate(row);
    d.controller.readBurntInTimecode(true);
    d.chooseJob(video);
    EXPECT_TRUE(d.controller.video()->burntIn) << d.view.console;
    d.controller.useVideoTimecodePressed();
    const std::string start = Timecode::tcToString(d.controller.timecode(F::VideoStart)).text;
    d.type(F::SessionStart, start);
    d.type(F::Start, start);
    d.controller.modeButton(mode);
    d.controller.runPressed();
    EXPECT_TRUE(d.controller.isRunning()) << d.view.console;
    d.finishRun();
    EXPECT_NE(d.view.console.find("SUCCESS"), std::string::npos) << d.view.console;
    return d.view.console;
}

TEST(LabelJumps, ALabelLeftOutOrShownAgainWhileThePictureMovesOnIsToldAtItsSessionTimecode) {
    struct Case {
        const char* what;
        std::string lines;
    };
    const Case cases[] = {
        {"25, clean", ""},
        {"25, a label left out",
         "burnt-in label skips from 01:00:02:09 to 01:00:02:11 at 01:00:02:10: 1 frame dropped and closed up\n"},
        {"25, a label shown again", "burnt-in label 01:00:02:19 shown again at 01:00:02:20 while the picture moves on\n"},
        // The two labels the minute skips are no jump.
        {"29.97 DF, clean across the minute", ""},
        {"29.97 DF, the minute's first label left out",
         "burnt-in label skips from 01:00:59;29 to 01:01:00;03 at 01:01:00;02: 1 frame dropped and closed up\n"},
        {"29.97 DF, a label shown again", "burnt-in label 01:01:00;21 shown again at 01:01:00;22 while the picture moves on\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& all = videos::labelVideos();
        const auto v = std::find_if(all.begin(), all.end(), [&](const auto& l) { return std::string(l.what) == c.what; });
        ASSERT_NE(v, all.end());
        for (const ScanMode mode : {ScanMode::CompareFrames, ScanMode::DetectShots}) {
            SCOPED_TRACE(mode == ScanMode::CompareFrames ? "compare frames" : "detect shots");
            const std::string console = consoleAfterScan(videos::labelled(*v), v->row, mode);
            EXPECT_EQ(syncLines(console), c.lines) << console;
        }
    }
}

// A frame shown twice with its label is the picture's repeat, told once with the label.
TEST(LabelJumps, ALabelShownTwiceWithItsPictureIsNoJumpOfItsOwn) {
    const std::string console = consoleAfterScan(videos::burntInLabelRepeated(), 3, ScanMode::CompareFrames);
    EXPECT_EQ(syncLines(console), "picture repeats frame at 01:00:02:20 (label 01:00:02:19 shown twice)\n") << console;
}

}  // namespace
}  // namespace kestrin
