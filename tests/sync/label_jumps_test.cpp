// A burnt-in label that does not count on where the picture does, found by following its last
// digit through the scan and reading the labels there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "controller/messages.h"
#include "controller/repeat_labels.h"
#include "controller/sync_report.h"
#include "scan/run_scan.h"
#include "support/desk.h"
#include "support/scan_runner.h"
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
        // After both the labels are where the picture's frames put them again.
        {"25, a label left out and one shown again",
         "burnt-in label skips from 01:00:02:09 to 01:00:02:11 at 01:00:02:10: 1 frame dropped and closed up\n"
         "burnt-in label 01:00:03:10 shown again at 01:00:03:10 while the picture moves on\n"},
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

// A frame shown twice with its label is the picture's repeat, told once with the label; a
// pattern of them once with its cadence and the label where it starts.
TEST(LabelJumps, ALabelShownTwiceWithItsPictureIsNoJumpOfItsOwn) {
    struct Case {
        const char* what;
        std::filesystem::path video;
        std::string lines;
    };
    const Case cases[] = {
        {"one frame", videos::burntInLabelRepeated(), "picture repeats frame at 01:00:02:20 (label 01:00:02:19 shown twice)\n"},
        {"every 5th frame", videos::burntInPatternLeftIn(),
         "picture repeats every 5th frame from 01:00:02:14 to 01:00:03:19 (7 times): 4 frames made 5, a rate change left "
         "in (label 01:00:02:13 shown twice first)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string console = consoleAfterScan(c.video, 3, ScanMode::CompareFrames);
        EXPECT_EQ(syncLines(console), c.lines) << console;
    }
}

// Past the most places a scan reads, the console says from where the labels were not read.
TEST(LabelJumps, PlacesPastTheMostReadAreToldAsNotRead) {
    const auto& all = videos::labelVideos();
    const auto v = std::find_if(all.begin(), all.end(),
                                [](const auto& l) { return std::string(l.what) == "25, a label left out and one shown again"; });
    ASSERT_NE(v, all.end());
    const auto video = videos::labelled(*v);
    TempDir dir;
    Job job = jobFor(video, dir.path(), v->row);
    job.scan.distanceToBeScanned = job.scan.video.totalVideoLengthInFrames;
    job.sessionStart = job.videoStart = Timecode(1, 0, 0, 0);
    const auto grid = gridOf(job.scan.video);
    ASSERT_TRUE(grid);
    const auto window = readBurntInWindow(video, *grid);
    ASSERT_TRUE(window && *window);
    const ScanJob followed = withLabelFollowed(job.scan, ScanMode::CompareFrames, **window);
    ASSERT_TRUE(followed.labelDigit);
    RecordingProgress progress;
    StopFlag stop{false};
    ScanResult result = runScan(ScanMode::CompareFrames, followed, progress, stop);
    ASSERT_EQ(result.end, ScanEnd::Finished);
    readLabelsAtRepeats(followed, **window, result, 1);
    ASSERT_EQ(result.repeats.labelJumps.size(), 1u);
    EXPECT_EQ(result.repeats.labelJumps[0], (LabelJump{result.repeats.labelJumps[0].at, "01:00:02:09", "01:00:02:11", 2}));
    EXPECT_EQ(result.repeats.labelJumps[0].at.frame, 60);
    ASSERT_TRUE(result.repeats.labelsUnreadFrom);
    EXPECT_EQ(result.repeats.labelsUnreadFrom->frame, 85);
    StatusText status;
    appendPictureRepeats(job, result, status);
    char line[200];
    std::snprintf(line, sizeof line, msg::kBurntInLabelsNotRead, "01:00:03:10", 1LL);
    EXPECT_NE(status.snapshot().find(line), std::string::npos) << status.snapshot();
}

}  // namespace
}  // namespace kestrin
