// A burnt-in window read when a video is chosen: Video start from it, the disagreements told,
// the window left out of shot detection, and the command line's --video-start burnt-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "controller/burnt_in_report.h"
#include "controller/messages.h"
#include "support/cli_runner.h"
#include "support/desk.h"
#include "support/sync_videos.h"

namespace kestrin {
namespace {

using namespace test;
using F = TimecodeField;

// Drives the desk, then the command line, with videos that show a timecode in the picture, and
// checks what reaches the controller's job, the console and the exit code. Reading is switched on
// before a video is chosen, because choosing it is what reads the window; the label found then
// feeds Video start, and the runs come after that. Several expected console lines are formatted
// from the program's own message templates, so they follow its wording but depend on the order of
// its arguments. The helper here fixes 0 and 50 on either side of the agreeing count.
std::string burntInLineOf(const char* label, std::size_t agreeing) {
    char line[200];
    std::snprintf(line, sizeof line, msg::kBurntInTimecode, label, 0LL, agreeing, std::size_t{50});
    return line;
}

// One desk carries its state through three runs, so the blocks can't be reordered: the first run
// needs the region still untyped, and the later ones need the video already chosen and read.
TEST(BurntInWiring, ChoosingAVideoReadsItsWindowAndVideoStartTakesIt) {
    const auto& v = videos::burntInVideos()[0];  // 25 fps from 01:00:00:00, no timecode in the file
    Desk d;
    d.controller.readBurntInTimecode(true);
    d.chooseJob(videos::burntIn(v));
    ASSERT_TRUE(d.controller.video()->burntIn);
    const auto start = burntInStartOf(*d.controller.video());
    ASSERT_TRUE(start);
    EXPECT_NE(d.view.console.find(burntInLineOf("01:00:00:00", start->agreeing)), std::string::npos) << d.view.console;
    EXPECT_EQ(d.view.fileTimecode, std::optional<std::string>("01:00:00:00"));
    d.controller.useVideoTimecodePressed();
    EXPECT_EQ(Timecode::tcToString(d.controller.timecode(F::VideoStart)).text, "01:00:00:00");
    EXPECT_EQ(d.view.console.find("disagree"), std::string::npos) << d.view.console;

    // Shot detection leaves the window out when no region was typed, and a typed one stays.
    d.type(F::SessionStart, "01:00:00:00");
    d.type(F::Start, "01:00:00:00");
    d.controller.modeButton(ScanMode::DetectShots);
    d.controller.runPressed();
    d.finishRun();
    // The expected region is derived from the window that was read, and the check that it isn't
    // empty keeps the comparisons below from passing on a region that was never filled in.
    const IgnoreRegion window = ignoreRegionOf(*d.controller.video()->burntIn);
    EXPECT_FALSE(window.empty());
    EXPECT_NE(d.view.console.find("SUCCESS"), std::string::npos) << d.view.console;
    EXPECT_EQ(d.controller.job().scan.ignore.x, window.x);
    EXPECT_EQ(d.controller.job().scan.ignore.h, window.h);
    d.controller.ignoreRegionTextChanged("0,85,100,15");
    d.pressRunAgain(ScanMode::DetectShots, "take2");
    d.finishRun();
    EXPECT_EQ(d.controller.job().scan.ignore.y, 85);

    // A Video start typed against the picture's labels is told when the run starts.
    d.type(F::VideoStart, "02:00:00:00");
    // Session and scan start move along with Video start, so the scan still begins at the video's
    // first frame and only the label disagrees.
    d.type(F::SessionStart, "02:00:00:00");
    d.type(F::Start, "02:00:00:00");
    d.pressRunAgain(ScanMode::DetectShots, "take3");
    d.finishRun();
    char line[200], parts[120];
    // The two templates are joined into one format string, so the burnt-in label has to be the
    // first argument and the typed start the second.
    std::snprintf(parts, sizeof parts, std::string(std::string(msg::kTimecodeBurntIn) + "," + msg::kTimecodeVideoStart).c_str(),
                  "01:00:00:00", "02:00:00:00");
    std::snprintf(line, sizeof line, msg::kTimecodesDisagree, parts);
    EXPECT_NE(d.view.console.find(line), std::string::npos) << d.view.console;
}

// A frame shown twice with its label: the repeat is told with the label read there.
TEST(BurntInWiring, ARepeatedFrameIsToldWithTheLabelShownTwice) {
    Desk d;
    d.controller.readBurntInTimecode(true);
    d.chooseJob(videos::burntInLabelRepeated());
    d.controller.useVideoTimecodePressed();
    d.type(F::SessionStart, "01:00:00:00");
    d.type(F::Start, "01:00:00:00");
    d.controller.runPressed();
    ASSERT_TRUE(d.controller.isRunning()) << d.view.console;
    d.finishRun();
    char line[200];
    // The place comes first, then the label: at 25 fps 01:00:02:20 is frame 70, which still shows
    // the label of frame 69.
    std::snprintf(line, sizeof line, msg::kPictureRepeatsFrameLabel, "01:00:02:20", "01:00:02:19");
    EXPECT_NE(d.view.console.find(line), std::string::npos) << d.view.console;
}

TEST(BurntInWiring, WithoutReadingOrWithoutAWindowNothingIsTold) {
    struct Case {
        const char* what;
        bool reads;
        bool window;
    };
    // Each case takes away just one of the two conditions, so either one missing is shown to be
    // enough for silence.
    const Case cases[] = {{"reading off", false, true}, {"no window in the picture", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.controller.readBurntInTimecode(c.reads);
        d.chooseVideo(c.window ? videos::burntIn(videos::burntInVideos()[0]) : videos::sound(videos::soundVideos()[2]));
        EXPECT_FALSE(d.controller.video()->burntIn);
        EXPECT_EQ(d.view.console.find("burnt-in"), std::string::npos) << d.view.console;
        EXPECT_EQ(d.view.fileTimecode, std::nullopt);
        // Pressed only after the console was checked for silence, because the press itself writes
        // a message there.
        d.controller.useBurntInTimecodePressed();
        EXPECT_NE(d.view.console.find(msg::kNoBurntInTimecode), std::string::npos);
    }
}

TEST(BurntInWiring, TheCommandLineStartsTheVideoAtItsBurntInLabel) {
    TempDir dir, scratch;
    const auto video = videos::burntIn(videos::burntInVideos()[2]);  // 24 fps from 10:00:00:00
    const CliResult r = runCli({video.string(), "--folder", dir.path().string(), "--name", "reel", "--session",
                                "09:59:50:00", "--video-start", "burnt-in", "--mode", "shots"},
                               scratch);
    EXPECT_EQ(r.exit, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("burnt-in timecode: 10:00:00:00 at frame 0 (read on "), std::string::npos) << r.out;
    // The session starts 10 seconds before the video's first label, and 10 x 24 fps gives 240
    // frames; the newline in the searched text keeps a longer number from matching.
    EXPECT_NE(r.out.find("session -> video: 240\n"), std::string::npos) << r.out;

    const CliResult none = runCli({videos::sound(videos::soundVideos()[2]).string(), "--folder", dir.path().string(),
                                   "--name", "none", "--video-start", "burnt-in"},
                                  scratch);
    EXPECT_EQ(none.exit, 1) << none.out;
    EXPECT_NE(none.out.find(msg::kNoBurntInTimecode), std::string::npos) << none.out;
    // A refused start must also leave no output behind, so the name differs from the first run's,
    // which wrote to the same folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.mid"));
}

}  // namespace
}  // namespace kestrin
