// Video whose frames are not the timecode's: another rate than the timecode's and its pull-down
// partner, or a rate that varies. Its markers lie at their times on the chosen timecode, each on
// the nearest tick, and the console says so, naming both rates.
#include <gtest/gtest.h>

#include "controller/frame_mapping.h"
#include "controller/messages.h"
#include "support/desk.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;
using F = TimecodeField;
using videos::OffRateVideo;

// The tick nearest to `frames` frames of a video running at num/den frames per second.
std::int64_t tickOfVideoFrame(std::int64_t frames, std::int64_t num, std::int64_t den) {
    return (2 * 19200 * frames * den + num) / (2 * num);
}

std::vector<std::int64_t> cutsOf(const std::vector<Shot>& shots) {
    std::vector<std::int64_t> cuts;
    for (const int j : joins(shots)) cuts.push_back(j);
    return cuts;
}

// The video chosen, scanned to its end in `mode`; the file's marker ticks.
std::vector<std::int64_t> markersOfARun(Desk& d, ScanMode mode, const std::string& name) {
    d.pressRunAgain(mode, name);
    EXPECT_TRUE(d.controller.isRunning()) << d.view.console;
    if (!d.controller.isRunning()) return {};
    d.finishRun();
    EXPECT_EQ(d.view.finished, ScanOutcome::Written) << d.view.console;
    const auto file = readWithMidicsv(d.dir / (name + ".mid"));
    EXPECT_TRUE(file.ok) << file.error;
    return file.markerTicks;
}

class OffRate : public ::testing::TestWithParam<OffRateVideo> {};

}  // namespace

namespace test::videos {
// Test names in failure messages instead of raw bytes.
void PrintTo(const OffRateVideo& v, std::ostream* os) { *os << v.rate << " fps"; }
}  // namespace test::videos

namespace {

TEST_P(OffRate, EveryCutAtItsTimeAndNoOtherMarker) {
    const OffRateVideo& v = GetParam();
    Desk d;
    d.chooseJob(videos::offRate(v));
    EXPECT_EQ(d.controller.rateRow(), v.row);
    EXPECT_NE(d.view.console.find(std::string("approx. video length: ") + v.length + "\n"), std::string::npos)
        << d.view.console;
    std::vector<std::int64_t> cuts;
    for (const std::int64_t c : cutsOf(v.shots)) cuts.push_back(tickOfVideoFrame(c, v.rateNum, v.rateDen));
    // Compare frames marks the first frame too, against the nothing before it.
    std::vector<std::int64_t> compared = {0, 0};
    compared.insert(compared.end(), cuts.begin(), cuts.end());
    std::vector<std::int64_t> keyed = {0};
    keyed.insert(keyed.end(), cuts.begin(), cuts.end());
    EXPECT_EQ(markersOfARun(d, ScanMode::CompareFrames, "compare"), compared);
    EXPECT_NE(d.view.console.find(v.line), std::string::npos) << d.view.console;
    EXPECT_EQ(markersOfARun(d, ScanMode::SeekKeyFrames, "keys"), keyed);
    // Every marker lies within half a timecode frame of its time, here on the nearest tick; a cut
    // counted as a timecode frame would lie a frame's worth of ticks per frame away.
    EXPECT_NE(cuts.back(), exactTick(v.row, cutsOf(v.shots).back()));
}

std::string fileStem(const ::testing::TestParamInfo<OffRateVideo>& info) {
    return std::filesystem::path(info.param.file).stem().string();
}

INSTANTIATE_TEST_SUITE_P(Rates, OffRate, ::testing::ValuesIn(videos::kOffRateVideos), fileStem);

TEST(OffRate, VariableRateVideoIsPlacedByTimeAtAnyRate) {
    // Shots at 30, 24 and 15 fps joined at 1 s and 2.25 s: so on every timecode.
    for (std::size_t row = 0; row < FrameRateTable.size(); ++row) {
        SCOPED_TRACE(FrameRateTable[row].label);
        Desk d;
        d.chooseVideo(videos::variableRateShots());
        d.rate(row);
        d.controller.folderChosen(d.dir.path());
        d.controller.useLastTCbutton(true);
        EXPECT_EQ(markersOfARun(d, ScanMode::CompareFrames, "compare"), (std::vector<std::int64_t>{0, 0, 19200, 43200}));
        EXPECT_NE(d.view.console.find(std::string("video at variable fps on ") + FrameRateTable[row].label +
                                      " fps timecode: markers placed by time\n"),
                  std::string::npos)
            << d.view.console;
        EXPECT_EQ(markersOfARun(d, ScanMode::SeekKeyFrames, "keys"), (std::vector<std::int64_t>{0, 19200, 43200}));
    }
}

// The scan start and end are times on the timecode too: the scan starts on the first video frame
// shown at or after its start and stops before the first shown at or after its end.
TEST(OffRate, ScanStartAndEndLieAtTheirTimes) {
    const OffRateVideo& v = videos::kOffRateVideos[0];  // 50 fps, joins at 61 and 101 (1.22 s, 2.02 s)
    Desk d;
    d.chooseJob(videos::offRate(v));
    d.type(F::SessionStart, "00:59:59:00");
    d.type(F::VideoStart, "01:00:00:00");
    d.type(F::Start, "01:00:00:13");  // 0.52 s: video frame 26
    d.type(F::End, "01:00:02:00");    // 2 s: the join at 2.02 s lies beyond
    const std::int64_t session = 25 * 768;  // a second before the video
    const std::int64_t start = session + 13 * 768;
    EXPECT_EQ(markersOfARun(d, ScanMode::CompareFrames, "compare"),
              (std::vector<std::int64_t>{session, start, start, session + tickOfVideoFrame(61, 50, 1)}));
    EXPECT_NE(d.view.console.find("start -> end: 37\nvideo -> start: 13\n"), std::string::npos) << d.view.console;
    EXPECT_EQ(d.controller.distanceFromVideoToStart(), 26);  // the scan's own frames
    EXPECT_EQ(d.controller.distanceToBeScanned(), 74);       // 26 to 99, before frame 100 at 2 s
}

TEST(OffRate, AStartBetweenFramesScansFromTheNextFrame) {
    const OffRateVideo& v = videos::kOffRateVideos[5];  // 12.5 fps on 23.976 fps timecode
    Desk d;
    d.chooseJob(videos::offRate(v));
    d.type(F::Start, "00:00:00:05");  // 5 x 1001/24000 s = 0.2085 s, between video frames 2 and 3
    EXPECT_EQ(markersOfARun(d, ScanMode::CompareFrames, "compare"),
              (std::vector<std::int64_t>{0, exactTick(5, 5), tickOfVideoFrame(3, 25, 2), tickOfVideoFrame(15, 25, 2),
                                         tickOfVideoFrame(28, 25, 2)}));
    EXPECT_EQ(d.controller.distanceFromVideoToStart(), 3);
    EXPECT_EQ(d.controller.distanceToBeScanned(), 35);  // to the end of its 38 frames
}

// A video at the timecode's pull-down partner is counted frame for frame, as the user's choice of
// rate intends, and nothing is said about it.
TEST(OffRate, APullDownPairCountsFrames) {
    Desk d;
    d.chooseJob(videos::shots(videos::kShots2997));  // 29.97 fps, joins at 31 and 50
    d.rate(0);                                       // 30 fps
    d.controller.useLastTCbutton(true);
    EXPECT_EQ(markersOfARun(d, ScanMode::CompareFrames, "compare"),
              (std::vector<std::int64_t>{0, 0, exactTick(0, 31), exactTick(0, 50)}));
    EXPECT_EQ(d.view.console.find("placed by time"), std::string::npos) << d.view.console;
    EXPECT_EQ(d.controller.distanceToBeScanned(), 90);
}

TEST(OffRate, FramesAreCountedOnlyAtTheTimecodesRateOrItsPullDownPartner) {
    auto video = [](std::int64_t num, std::int64_t den, bool variable) {
        VideoTiming v;
        v.timeScale = 90000;
        v.codecFrameFactor = 90000 * den / num;
        v.rate = {num, den};
        v.variableRate = variable;
        return v;
    };
    struct Case {
        VideoTiming video;
        std::size_t row;
        bool counts;
    };
    const Case cases[] = {
        {video(30, 1, false), 0, true},      {video(30000, 1001, false), 0, true}, {video(30000, 1001, false), 1, true},
        {video(30000, 1001, false), 2, true}, {video(30, 1, false), 2, true},      {video(25, 1, false), 3, true},
        {video(24, 1, false), 4, true},      {video(24000, 1001, false), 4, true}, {video(24, 1, false), 5, true},
        {video(25, 1, false), 0, false},     {video(30000, 1001, false), 3, false}, {video(24, 1, false), 0, false},
        {video(50, 1, false), 3, false},     {video(60000, 1001, false), 2, false}, {video(30, 1, true), 0, false},
        // Rates written in decimals: the NTSC rates a part per million off; 23.98 is not one.
        {video(2997, 125, false), 5, true},   {video(2997, 100, false), 2, true}, {video(2997, 125, false), 4, true},
        {video(2398, 100, false), 5, false},
        {VideoTiming{}, 3, true},  // a job made without a probe
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countsFrames(c.video, FrameRateTable[c.row]), c.counts)
            << c.video.rate.num << "/" << c.video.rate.den << " on " << FrameRateTable[c.row].label;
    }
}

TEST(OffRate, RatesAsTheConsoleWritesThem) {
    struct Case {
        FrameRateFraction rate;
        const char* text;
    };
    const Case cases[] = {{{50, 1}, "50"},         {{60000, 1001}, "59.94"}, {{48000, 1001}, "47.952"},
                          {{25, 2}, "12.5"},       {{24000, 1001}, "23.976"}, {{30000, 1001}, "29.97"},
                          {{120000, 1001}, "119.88"}, {{2997, 100}, "29.97"}};
    for (const auto& c : cases) EXPECT_EQ(rateText(c.rate), c.text) << c.rate.num << "/" << c.rate.den;
}

}  // namespace
}  // namespace kestrin
