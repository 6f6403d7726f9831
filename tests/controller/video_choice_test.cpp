#include <fstream>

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
    d.controller.videoChosen(video);
    EXPECT_EQ(d.view.console, ".mid File Destination:" + fileUrlString(d.dir.path(), true) + "\n" +
                                  "Video File Path:file://" + video.string() + "\n" +
                                  "frame duration: 512 / 12800\nframe rate: 25.000000\n"
                                  "approx. video length: 00:00:03:15\n");
    EXPECT_EQ(d.view.consoleShows, 4);  // the folder line, then the probe's three
    EXPECT_EQ(d.controller.timeScale(), 12800);
    EXPECT_EQ(d.controller.codecFrameFactor(), 512);
    EXPECT_EQ(d.controller.totalVideoLengthInFrames(), 90);  // every frame
    // The same video again runs the probe again.
    d.controller.videoChosen(video);
    EXPECT_EQ(d.view.consoleShows, 7);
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
        d.controller.videoChosen(videos::atRate(c.rate));
        EXPECT_EQ(d.view.rate, static_cast<std::size_t>(c.segment));
        EXPECT_EQ(d.controller.rateRow(), static_cast<std::size_t>(c.segment));
        // Nothing is checked again until the next edit.
        EXPECT_TRUE(d.controller.isTCvalid());
        EXPECT_EQ(d.view.colourOf(F::End), TextColour::Black);
    }
}

TEST(VideoChoice, AFileWithoutAVideoLeavesTheJobWithoutOne) {
    Desk d;
    d.controller.folderChosen(d.dir.path());
    d.controller.videoChosen(videos::shots(videos::kShots25));
    { std::ofstream(d.dir / "notes.txt") << "not a video"; }
    const auto audio = videos::tone();
    for (const auto& bad : {d.dir / "notes.txt", audio, d.dir.path() / "missing.mov"}) {
        d.controller.clearConsole();
        d.controller.videoChosen(bad);
        EXPECT_EQ(d.view.console, "Video File Path:" + fileUrlString(bad, false) + "\n" + msg::kNoVideoTrack);
        EXPECT_FALSE(d.controller.videoFile());
        EXPECT_FALSE(d.view.video);
        EXPECT_EQ(d.view.folder, d.dir.path());
        // The rate the earlier video chose stays in force.
        EXPECT_EQ(d.controller.rateRow(), 3u);
    }
    d.controller.runPressed();
    EXPECT_EQ(d.view.console, msg::kNoVideo);
}

TEST(VideoChoice, ASingleFrameVideoIsOneFrameLong) {
    Desk d;
    d.controller.videoChosen(videos::singleFrame());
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
