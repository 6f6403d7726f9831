#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "scan/frame_grid.h"

namespace kestrin {
namespace {

// Presentation times of `n` frames as a muxer stores them: frame k's exact time in seconds,
// rounded to the container's unit.
std::vector<std::int64_t> stamps(int n, std::int32_t timeScale, const std::function<double(int)>& seconds) {
    std::vector<std::int64_t> out;
    for (int k = 0; k < n; ++k) out.push_back(std::llround(seconds(k) * timeScale));
    return out;
}

std::function<double(int)> regular(double num, double den) {
    return [=](int k) { return k * den / num; };
}

// Frames at `rate` of which every third (1, 4, 7...) comes a `1/part` of a frame early.
std::function<double(int)> jittered(int rate, int part) {
    return [=](int k) { return (k - (k % 3 == 1 ? 1.0 / part : 0.0)) / rate; };
}

// The remux of a Matroska file to MP4: millisecond stamps, multiplied onto 1/16000.
std::vector<std::int64_t> remuxed2997(int n) {
    std::vector<std::int64_t> out;
    for (int k = 0; k < n; ++k) out.push_back(16 * std::llround(k * 1001.0 / 30.0));
    return out;
}

TEST(FrameGrid, RegularFramesLieOnTheGridOfTheirTrueRate) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> times;
        std::int32_t timeScale;
        std::int32_t gridScale;
        std::int64_t frameDuration;
        bool snapped;
        FrameRateFraction rate;
    };
    const Case cases[] = {
        {"MP4 at 25", stamps(90, 12800, regular(25, 1)), 12800, 12800, 512, false, {25, 1}},
        {"MP4 at 29.97, time scale 30000", stamps(90, 30000, regular(30000, 1001)), 30000, 30000, 1001, false, {30000, 1001}},
        {"MKV remuxed to MP4 at 29.97", remuxed2997(90), 16000, 30000, 1001, true, {30000, 1001}},
        {"the same, ten minutes of it", remuxed2997(17450), 16000, 30000, 1001, true, {30000, 1001}},
        {"QuickTime 600 at 29.97", stamps(400, 600, regular(30000, 1001)), 600, 30000, 1001, true, {30000, 1001}},
        {"QuickTime 600 at 23.976", stamps(400, 600, regular(24000, 1001)), 600, 24000, 1001, true, {24000, 1001}},
        {"QuickTime 600, ten minutes at 29.97", stamps(17450, 600, regular(30000, 1001)), 600, 30000, 1001, true,
         {30000, 1001}},
        {"Matroska at 30", stamps(90, 1000, regular(30, 1)), 1000, 30, 1, true, {30, 1}},
        {"Matroska at 25", stamps(90, 1000, regular(25, 1)), 1000, 1000, 40, false, {25, 1}},
        {"Matroska at 59.94", stamps(300, 1000, regular(60000, 1001)), 1000, 60000, 1001, true, {60000, 1001}},
        {"TS at 23.976", stamps(300, 90000, regular(24000, 1001)), 90000, 24000, 1001, true, {24000, 1001}},
        {"TS at 25", stamps(300, 90000, regular(25, 1)), 90000, 90000, 3600, false, {25, 1}},
        {"12.5 fps in milliseconds", stamps(50, 1000, regular(25, 2)), 1000, 1000, 80, false, {25, 2}},
        {"12.5 fps at 600", stamps(50, 600, regular(25, 2)), 600, 600, 48, false, {25, 2}},
        {"50 fps at 600", stamps(50, 600, regular(50, 1)), 600, 600, 12, false, {50, 1}},
        {"47.952 fps in milliseconds", stamps(200, 1000, regular(48000, 1001)), 1000, 48000, 1001, true, {48000, 1001}},
        // Every third frame a fifth of a frame early: still its frame.
        {"30 fps, a fifth of a frame of jitter", stamps(90, 90000, jittered(30, 5)), 90000, 30, 1, true, {30, 1}},
    };
    for (const auto& c : cases) {
        const auto grid = measureFrameGrid(c.times, c.timeScale, 0, {});
        ASSERT_TRUE(grid) << c.what;
        EXPECT_FALSE(grid->variableRate) << c.what;
        EXPECT_EQ(grid->timeScale, c.gridScale) << c.what;
        EXPECT_EQ(grid->frameDuration, c.frameDuration) << c.what;
        EXPECT_EQ(grid->snapped, c.snapped) << c.what;
        EXPECT_EQ(grid->rate, c.rate) << c.what;
        // Frame k is frame k, however its stamp was rounded.
        for (std::size_t k = 0; k < c.times.size(); ++k) {
            ASSERT_EQ(onGrid(*grid, c.timeScale, c.times[k]), static_cast<std::int64_t>(k) * c.frameDuration)
                << c.what << ", frame " << k;
        }
    }
}

TEST(FrameGrid, FramesOnNoGridAreVariableRate) {
    // Shots at 30, 24 and 15 fps, as a phone records light and dark.
    std::vector<std::int64_t> shots;
    double t = 0;
    for (const double rate : {30.0, 24.0, 15.0}) {
        for (int k = 0; k < 40; ++k, t += 1 / rate) shots.push_back(std::llround(t * 90000));
    }
    // Frame times jitter by up to six tenths of a frame around 1/30 s.
    const auto jitter = stamps(90, 600, [](int k) { return (k + 0.3 * (k % 3)) / 30.0; });
    // Every third frame a third of a frame early: too far from its place for any grid.
    const auto third = stamps(90, 90000, jittered(30, 3));
    // A regular 25 fps video with one frame dropped.
    auto dropped = stamps(90, 12800, regular(25, 1));
    dropped.erase(dropped.begin() + 40);
    struct Case {
        const char* what;
        std::vector<std::int64_t> times;
        std::int32_t timeScale;
        std::int64_t lastDuration;
        FrameRateFraction rate;  // frames over the time they cover
    };
    const Case cases[] = {
        {"30, 24 and 15 fps", shots, 90000, 6000, reduced({120 * 90000, shots.back() + 6000})},
        {"jittered", jitter, 600, 20, reduced({90 * 600, jitter.back() + 20})},
        {"a third of a frame of jitter", third, 90000, 3000, reduced({90 * 90000, third.back() + 3000})},
        {"a dropped frame", dropped, 12800, 512, reduced({89 * 12800, dropped.back() + 512})},
    };
    for (const auto& c : cases) {
        const auto grid = measureFrameGrid(c.times, c.timeScale, c.lastDuration, {});
        ASSERT_TRUE(grid) << c.what;
        EXPECT_TRUE(grid->variableRate) << c.what;
        EXPECT_FALSE(grid->snapped) << c.what;
        EXPECT_EQ(grid->timeScale, c.timeScale) << c.what;
        EXPECT_EQ(grid->rate, c.rate) << c.what;
        for (const auto time : c.times) EXPECT_EQ(onGrid(*grid, c.timeScale, time), time) << c.what;
    }
}

TEST(FrameGrid, TheRateTheContainerStatesComesFirst) {
    // Thirty frames in milliseconds fit 30 fps and 29.97 alike; the container says which.
    const auto times = stamps(30, 1000, regular(30000, 1001));
    const FrameRateFraction ntsc[] = {{30000, 1001}};
    EXPECT_EQ(measureFrameGrid(times, 1000, 0, ntsc)->rate, (FrameRateFraction{30000, 1001}));
    // Without a word from the container the closest grid wins.
    EXPECT_EQ(measureFrameGrid(times, 1000, 0, {})->rate, (FrameRateFraction{30000, 1001}));
    // A stated rate the frames do not keep is passed over.
    const FrameRateFraction wrong[] = {{25, 1}};
    EXPECT_EQ(measureFrameGrid(times, 1000, 0, wrong)->rate, (FrameRateFraction{30000, 1001}));
}

TEST(FrameGrid, ASingleFrameTakesItsRateFromItsDuration) {
    const std::int64_t one[] = {0};
    const FrameRateFraction pal[] = {{25, 1}};
    EXPECT_EQ(measureFrameGrid(one, 12800, 512, {})->frameDuration, 512);
    EXPECT_EQ(measureFrameGrid(one, 12800, 0, pal)->frameDuration, 512);
    EXPECT_FALSE(measureFrameGrid(one, 12800, 0, {}));
    EXPECT_FALSE(measureFrameGrid({}, 12800, 512, {}));
}

}  // namespace
}  // namespace kestrin
