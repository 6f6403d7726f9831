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
#include "scan/repeated_frames.h"
#include "support/burnt_in_matrix.h"
#include "support/scan_runner.h"
#include "timecode/tc_distance.h"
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

struct AfterScan {
    std::string console;
    std::int64_t placesRead = 0;  // where the window was read after the scan
};

// The video chosen with its window read, Video start and the session from its first label, and
// a scan run from `start` frames into it to its end.
AfterScan scanned(const std::filesystem::path& video, std::size_t row, ScanMode mode, int start = 0) {
    Desk d;
    d.rate(row);
    d.controller.readBurntInTimecode(true);
    d.chooseJob(video);
    EXPECT_TRUE(d.controller.video()->burntIn) << d.view.console;
    d.controller.useVideoTimecodePressed();
    const Timecode first = d.controller.timecode(F::VideoStart);
    d.type(F::SessionStart, Timecode::tcToString(first).text);
    const auto scanStart = labelOfCount(*frameDistance(Timecode(0, 0, 0, 0), first, FrameRateTable[row]) + start, FrameRateTable[row]);
    d.type(F::Start, Timecode::tcToString(*scanStart).text);
    d.controller.modeButton(mode);
    d.controller.runPressed();
    EXPECT_TRUE(d.controller.isRunning()) << d.view.console;
    d.finishRun();
    EXPECT_NE(d.view.console.find("SUCCESS"), std::string::npos) << d.view.console;
    const auto& result = d.controller.lastScan();
    return {d.view.console, result ? result->repeats.labelPlacesRead : -1};
}

// Each anomaly is read at its one place and nothing else is: the labels are not read on every frame.
TEST(LabelJumps, ALabelLeftOutOrShownAgainWhileThePictureMovesOnIsToldAtItsSessionTimecode) {
    struct Case {
        const char* what;
        int start;  // frames into the video the scan starts
        std::string lines;
        std::int64_t places;
    };
    const char* skip25 = "burnt-in label skips from 01:00:02:09 to 01:00:02:11 at 01:00:02:10: 1 frame dropped and closed up\n";
    const Case cases[] = {
        {"25, clean", 0, "", 0},
        {"25, clean", 20, "", 0},
        {"25, a label left out", 0, skip25, 1},
        {"25, a label left out", 20, skip25, 1},
        // The picture moves on by two frames as well, too little to tell.
        {"25, a frame left out with its label", 0, skip25, 1},
        {"25, a label shown again", 0, "burnt-in label 01:00:02:19 shown again at 01:00:02:20 while the picture moves on\n", 1},
        // After both the labels are where the picture's frames put them again.
        {"25, a label left out and one shown again", 0,
         std::string(skip25) + "burnt-in label 01:00:03:10 shown again at 01:00:03:10 while the picture moves on\n", 2},
        // A pattern is read where it starts and told once.
        {"25, every 5th label left out", 0,
         "burnt-in label skips every 4th frame from 01:00:02:14 to 01:00:03:21 (9 times): 5 labels made 4, frames dropped "
         "and closed up\n",
         2},
        // The two labels the minute skips are no jump.
        {"29.97 DF, clean across the minute", 0, "", 0},
        {"29.97 DF, the minute's first label left out", 0,
         "burnt-in label skips from 01:00:59;29 to 01:01:00;03 at 01:01:00;02: 1 frame dropped and closed up\n", 1},
        {"29.97 DF, a label shown again", 0,
         "burnt-in label 01:01:00;21 shown again at 01:01:00;22 while the picture moves on\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", scanned from frame " + std::to_string(c.start));
        const auto& all = videos::labelVideos();
        const auto v = std::find_if(all.begin(), all.end(), [&](const auto& l) { return std::string(l.what) == c.what; });
        ASSERT_NE(v, all.end());
        for (const ScanMode mode : {ScanMode::CompareFrames, ScanMode::DetectShots}) {
            SCOPED_TRACE(mode == ScanMode::CompareFrames ? "compare frames" : "detect shots");
            const AfterScan after = scanned(videos::labelled(*v), v->row, mode, c.start);
            EXPECT_EQ(syncLines(after.console), c.lines) << after.console;
            EXPECT_EQ(after.placesRead, c.places);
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
        const AfterScan after = scanned(c.video, 3, ScanMode::CompareFrames);
        EXPECT_EQ(syncLines(after.console), c.lines) << after.console;
        EXPECT_EQ(after.placesRead, 1);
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

// Over the slice of drawn windows (fonts, sizes, positions, boxes, pictures, rates), all clean: a
// digit followed reads no place and tells no jump; in most of them the digit can be followed.
TEST(LabelJumps, OverCleanWindowsOfEveryLookTheFollowedDigitReadsNothing) {
    using namespace test::burnt_matrix;
    const std::vector<Case> all = slice();
    std::size_t followedCases = 0;
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Job job = jobFor(burnt_matrix::video(c), dir.path(), c.row);
        job.scan.distanceToBeScanned = job.scan.video.totalVideoLengthInFrames;
        const auto grid = gridOf(job.scan.video);
        ASSERT_TRUE(grid);
        const auto window = readBurntInWindow(burnt_matrix::video(c), *grid);
        ASSERT_TRUE(window);
        if (!*window) continue;
        const ScanJob followed = withLabelFollowed(job.scan, ScanMode::CompareFrames, **window);
        if (!followed.labelDigit) continue;
        ++followedCases;
        RecordingProgress progress;
        StopFlag stop{false};
        ScanResult result = runScan(ScanMode::CompareFrames, followed, progress, stop);
        ASSERT_EQ(result.end, ScanEnd::Finished);
        readLabelsAtRepeats(followed, **window, result);
        EXPECT_TRUE(result.repeats.labelJumps.empty());
        EXPECT_EQ(result.repeats.labelPlacesRead, static_cast<std::int64_t>(repeatPatterns(result.repeats.repeated).size()));
    }
    EXPECT_GE(followedCases * 4, all.size() * 3);
}

}  // namespace
}  // namespace kestrin
