#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "controller/decimal_digits.h"
#include "controller/file_url.h"
#include "controller/messages.h"
#include "support/desk.h"

namespace kestrin {
namespace {

using namespace test;
using F = TimecodeField;

TEST(VideoChoice, ProbeReportsDurationRateAndLength) {
    Desk d;
    const auto video = videos::shots(videos::kShots25);
    d.controller.folderChosen(d.dir.path());
    d.chooseVideo(video);
    EXPECT_EQ(d.view.console, ".mid File Destination:" + fileUrlString(d.dir.path(), true) + "\n" +
                                  "Video File Path:file://" + video.string() + "\n" +
                                  "frame duration: 512 / 12800\nframe rate: 25.000000\n"
                                  "approx. video length: 00:00:03:15\n");
    EXPECT_EQ(d.view.consoleShows, 4);  // the folder line, then the probe's three
    EXPECT_EQ(d.controller.timeScale(), 12800);
    EXPECT_EQ(d.controller.codecFrameFactor(), 512);
    EXPECT_EQ(d.controller.totalVideoLengthInFrames(), 90);  // every frame
    // The same video again runs the probe again.
    d.chooseVideo(video);
    EXPECT_EQ(d.view.consoleShows, 7);
}

// The probe runs off the main thread: choosing returns at once with the job controls off, and
// the outcome arrives through the main loop. Run waits for it.
TEST(VideoChoice, TheProbeComesBackThroughTheLoopWithTheControlsOffMeanwhile) {
    Desk d;
    d.controller.folderChosen(d.dir.path());
    d.controller.clearConsole();
    const auto video = videos::shots(videos::kShots25);
    d.controller.videoChosen(video);
    EXPECT_TRUE(d.controller.isProbing());
    EXPECT_TRUE(d.view.running);
    EXPECT_EQ(d.view.console, "Video File Path:" + fileUrlString(video, false) + "\n");
    d.controller.runPressed();  // the button is off; a stray press does nothing
    EXPECT_FALSE(d.controller.isRunning());
    EXPECT_EQ(d.view.console, "Video File Path:" + fileUrlString(video, false) + "\n");
    d.waitForProbe();
    EXPECT_FALSE(d.view.running);
    EXPECT_EQ(d.controller.videoFile(), video);
    EXPECT_NE(d.view.console.find("approx. video length: 00:00:03:15\n"), std::string::npos);
}

// Two choices in a row: only the later one's outcome counts, whichever probe ends first.
TEST(VideoChoice, AnEarlierProbesOutcomeIsDroppedOnceAnotherVideoIsChosen) {
    Desk d;
    const auto first = videos::shots(videos::kShots25);
    const auto second = videos::shots(videos::kShots2997);
    d.controller.videoChosen(first);
    d.controller.videoChosen(second);
    d.waitForProbe();
    // The earlier probe may still post; let everything already on its way arrive.
    for (int i = 0; i < 50; ++i) {
        bool drained = false;
        d.queue.post([&] { drained = true; });
        d.queue.runUntil([&] { return drained; });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(d.controller.videoFile(), second);
    EXPECT_EQ(d.controller.rateRow(), 2u);
    EXPECT_EQ(d.view.console, "Video File Path:" + fileUrlString(first, false) + "\nVideo File Path:" +
                                  fileUrlString(second, false) +
                                  "\nframe duration: 1001 / 30000\nframe rate: 29.970030\napprox. video length: 00:00:03:00\n");
    EXPECT_FALSE(d.view.running);
}

// Abort while a video is being measured gives the probe up (a stalled mount may never answer):
// the controls come back, the job has no video, and the late outcome changes nothing.
TEST(VideoChoice, AbortWhileMeasuringGivesTheProbeUp) {
    Desk d;
    d.chooseVideo(videos::shots(videos::kShots25));
    const auto second = videos::shots(videos::kShots2997);
    d.controller.videoChosen(second);
    ASSERT_TRUE(d.controller.isProbing());
    d.controller.abortPressed();
    EXPECT_FALSE(d.controller.isProbing());
    EXPECT_FALSE(d.view.running);
    EXPECT_FALSE(d.controller.videoFile());
    EXPECT_TRUE(d.view.console.ends_with(msg::kProbeAbandoned)) << d.view.console;
    for (int i = 0; i < 50; ++i) {
        bool drained = false;
        d.queue.post([&] { drained = true; });
        d.queue.runUntil([&] { return drained; });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(d.controller.videoFile());
    EXPECT_TRUE(d.view.console.ends_with(msg::kProbeAbandoned)) << d.view.console;
    // Nor is the abort left standing for the next run.
    d.chooseJob(second);
    d.name("after");
    d.controller.runPressed();
    d.finishRun();
    EXPECT_EQ(d.view.finished, ScanOutcome::Written);
}

TEST(VideoChoice, NominalRateSelectsTheRateControl) {
    struct Case { const char* rate; std::int64_t segment; };
    // Twice a timecode rate takes the rate its own timecode uses; the others keep the classification.
    const Case cases[] = {{"30000/1001", 2}, {"24000/1001", 5}, {"25", 3},         {"24", 4},         {"30", 0},
                          {"50", 3},         {"60000/1001", 2}, {"60", 0},         {"48", 4},         {"48000/1001", 5},
                          {"15", 5},         {"25/2", 5},       {"120", 0},        {"100", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Desk d;
        d.rate(1);
        d.type(F::End, "00:01:00:00");  // a label that drop-frame skips, black at 29.97 non-drop
        d.chooseVideo(videos::atRate(c.rate));
        EXPECT_EQ(d.view.rate, static_cast<std::size_t>(c.segment));
        EXPECT_EQ(d.controller.rateRow(), static_cast<std::size_t>(c.segment));
        // The fields are judged again at the new rate at once: drop-frame has no 00:01:00:00.
        const bool dropFrame = c.segment == 2;
        EXPECT_EQ(d.controller.isTCvalid(), !dropFrame);
        EXPECT_EQ(d.view.colourOf(F::End), dropFrame ? TextColour::Red : TextColour::Black);
    }
}

TEST(VideoChoice, AFileWithoutAVideoLeavesTheJobWithoutOne) {
    Desk d;
    d.controller.folderChosen(d.dir.path());
    d.chooseVideo(videos::shots(videos::kShots25));
    { std::ofstream(d.dir / "notes.txt") << "not a video"; }
    std::filesystem::create_directory(d.dir / "clips.mov");
    ASSERT_EQ(::mkfifo((d.dir / "pipe.mov").c_str(), 0600), 0);
    // The reason is said on the line after the refusal.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {d.dir / "notes.txt", "Invalid data found when processing input"},
        {videos::tone(), "The file has no video track."},
        {videos::stillPicture(), "The file is a still picture, not a video."},
        {d.dir / "missing.mov", "No such file or directory"},
        {d.dir / "clips.mov", "The file is a folder."},
        {d.dir / "pipe.mov", "The file is a named pipe, not a regular file."},
        {"/dev/zero", "The file is a device, not a regular file."},
    };
    for (const auto& [bad, reason] : cases) {
        d.controller.clearConsole();
        d.chooseVideo(bad);
        EXPECT_EQ(d.view.console,
                  "Video File Path:" + fileUrlString(bad, false) + "\n" + msg::kNoVideoTrack + reason + "\n");
        EXPECT_FALSE(d.controller.videoFile());
        EXPECT_FALSE(d.view.video);
        EXPECT_EQ(d.view.folder, d.dir.path());
        // The rate the earlier video chose stays in force.
        EXPECT_EQ(d.controller.rateRow(), 3u);
    }
    d.controller.runPressed();
    EXPECT_EQ(d.view.console, msg::kNoVideo);
}

// The timecode a video carries is told when it is chosen and typed into Video start only when
// asked for; a video without one leaves nothing to type.
TEST(VideoChoice, TheVideosOwnTimecodeIsToldAndTypedWhenAskedFor) {
    Desk d;
    d.chooseVideo(videos::timecodedShots());
    EXPECT_NE(d.view.console.find("timecode in the file: 10:00:00:00\n"), std::string::npos) << d.view.console;
    EXPECT_EQ(d.view.fileTimecode, "10:00:00:00");
    EXPECT_EQ(d.view.shown(F::VideoStart), "00:00:00:00");
    d.controller.useVideoTimecodePressed();
    EXPECT_EQ(d.view.shown(F::VideoStart), "10:00:00:00");
    EXPECT_EQ(d.view.colourOf(F::VideoStart), TextColour::Black);

    const auto& dropFrame = videos::timecodedVideos()[1];
    ASSERT_EQ(dropFrame.expected, (FileTimecode{"01:01:00;02", true}));
    d.controller.clearConsole();
    d.chooseVideo(videos::timecoded(dropFrame));
    EXPECT_NE(d.view.console.find("timecode in the file: 01:01:00;02 (drop-frame)\n"), std::string::npos)
        << d.view.console;
    EXPECT_EQ(d.view.fileTimecode, "01:01:00;02");

    d.chooseVideo(videos::shots(videos::kShots25));
    EXPECT_EQ(d.view.fileTimecode, std::nullopt);
    d.controller.clearConsole();
    d.controller.useVideoTimecodePressed();
    EXPECT_EQ(d.view.console, msg::kNoFileTimecode);
}

TEST(VideoChoice, ASingleFrameVideoIsOneFrameLong) {
    Desk d;
    d.chooseVideo(videos::singleFrame());
    EXPECT_EQ(d.controller.totalVideoLengthInFrames(), 1);
    EXPECT_NE(d.view.console.find("approx. video length: 00:00:00:01\n"), std::string::npos);
}

// The conversions use the rate the rate control shows, whatever was in force before.
TEST(RateControl, DistancesFollowTheSelectedSegment) {
    Desk d;
    d.rate(2);
    EXPECT_EQ(Timecode::tcToString(d.controller.distanceToTC(1800)).text, "00:01:00:02");
    d.rate(0);
    EXPECT_EQ(Timecode::tcToString(d.controller.distanceToTC(1800)).text, "00:01:00:00");
    EXPECT_EQ(d.controller.rateRow(), 0u);
}

TEST(VideoChoice, PathsAreShownAsFileUrls) {
    EXPECT_EQ(fileUrlString("/Users/me/My Take é#1.mov", false), "file:///Users/me/My%20Take%20%C3%A9%231.mov");
    EXPECT_EQ(fileUrlString("/tmp/out", true), "file:///tmp/out/");
    EXPECT_EQ(fileUrlString("/tmp/out/", true), "file:///tmp/out/");
    EXPECT_EQ(fileUrlString("/a/b-c_d.e~f!$&'()*+,;=:@", false), "file:///a/b-c_d.e~f!$&'()*+,;=:@");
    EXPECT_EQ(fileUrlString("/a/100%?x", false), "file:///a/100%25%3Fx");
}

TEST(Sensitivity, DecimalDigitsOfAnyScriptCountByTheirValue) {
    struct Case { const char* text; bool digits; std::optional<std::int32_t> value; };
    const Case cases[] = {
        {"10", true, 10},
        {"007", true, 7},
        {"", true, 0},
        {"\xe0\xa7\xa7\xe0\xa7\xa6", true, 10},           // Bengali one zero
        {"\xef\xbc\x92\xef\xbc\x95", true, 25},           // full-width two five
        {"\xf0\x9d\x9f\x8f", true, 1},                    // mathematical bold one
        {"99999999999999999999", true, 2147483647},       // more than 32 bits hold
        {"2147483648", true, 2147483647},
        {"2147483647", true, 2147483647},
        {" 10", false, std::nullopt},
        {"-1", false, std::nullopt},
        {"1.5", false, std::nullopt},
        {"\xc2\xb2", false, std::nullopt},                // superscript two is no decimal digit
        {"\xe0\xa7", false, std::nullopt},                // cut-off UTF-8
        {"\xc0\xb1", false, std::nullopt},                // overlong "1"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(onlyDecimalDigits(c.text), c.digits) << c.text;
        EXPECT_EQ(decimalValue(c.text), c.value) << c.text;
    }
}

}  // namespace
}  // namespace kestrin
