#include <gtest/gtest.h>

#include "scan/track_timing.h"

namespace kestrin {
namespace {

TEST(TrackTiming, ExactTimeBasesAreKeptAndCoarseOnesFollowTheFrameRate) {
    struct Case { std::int64_t bn, bd, rn, rd; std::int32_t scale; std::int64_t frame; bool rescaled; };
    const Case cases[] = {
        {1, 30000, 30000, 1001, 30000, 1001, false},  // MP4 at 29.97
        {1, 12800, 25, 1, 12800, 512, false},         // MP4 at 25
        {1, 90000, 24000, 1001, 90000, 3754, false},  // TS at 23.976: 3753.75 units, fine enough to keep
        {1, 1000, 30000, 1001, 30000, 1001, true},    // Matroska at 29.97
        {1, 1000, 24, 1, 24, 1, true},                // Matroska at 24
        {1, 1000, 25, 1, 1000, 40, false},            // Matroska at 25 holds a frame exactly
        {1, 90000, 2987, 100, 90000, 3013, false},    // a fine base at an odd rate keeps its stamps
        {2, 2000, 30, 1, 30, 1, true},                // reduced to 1/1000 first
    };
    for (const auto& c : cases) {
        const auto t = chooseTrackTiming(c.bn, c.bd, c.rn, c.rd);
        ASSERT_TRUE(t) << c.bd << " " << c.rn;
        EXPECT_EQ(t->timeScale, c.scale) << c.bd << " " << c.rn;
        EXPECT_EQ(t->frameDuration, c.frame) << c.bd << " " << c.rn;
        EXPECT_EQ(t->rescaled, c.rescaled) << c.bd << " " << c.rn;
    }
    EXPECT_FALSE(chooseTrackTiming(0, 1000, 25, 1));
    EXPECT_FALSE(chooseTrackTiming(1, 0, 25, 1));
}

TEST(TrackTiming, MillisecondStampsLandOnTheirFrames) {
    const auto t = chooseTrackTiming(1, 1000, 30000, 1001);
    ASSERT_TRUE(t);
    for (std::int64_t k = 0; k < 200000; k += 7) {
        const std::int64_t ms = (k * 1001 * 1000 + 15000) / 30000;  // what a muxer stores, rounded
        ASSERT_EQ(t->toTrackUnits(ms), k * 1001) << k;
        ASSERT_EQ(t->toTrackUnits(t->toContainerUnits(k * 1001)), k * 1001) << k;
    }
}

// The decoder counts on the probe's grid, whatever unit the container's stamps come in.
TEST(TrackTiming, StampsLandWhereTheProbesGridPutThem) {
    struct Case {
        const char* what;
        std::int64_t baseNum, baseDen;
        FrameGrid grid;
        std::int64_t (*stamp)(std::int64_t k);  // frame k's stamp as the container has it
    };
    const Case cases[] = {
        {"MKV remuxed to MP4", 1, 16000, {30000, 1001, true, false, {30000, 1001}, {}},
         [](std::int64_t k) { return 16 * ((k * 1001 + 15) / 30); }},
        {"QuickTime 600", 1, 600, {24000, 1001, true, false, {24000, 1001}, {}},
         [](std::int64_t k) { return (k * 1001 * 600 + 12000) / 24000; }},
        {"AVI counting frames of 1001/30000 s", 1001, 30000, {30000, 1001, false, false, {30000, 1001}, {}},
         [](std::int64_t k) { return k; }},
        {"variable rate keeps its own stamps", 1, 90000, {90000, 3000, false, true, {30, 1}, {}},
         [](std::int64_t k) { return k * 3000 + (k % 3) * 700; }},
    };
    for (const auto& c : cases) {
        const auto t = timingOnGrid(c.baseNum, c.baseDen, c.grid);
        ASSERT_TRUE(t) << c.what;
        for (std::int64_t k = 0; k < 20000; k += 13) {
            const std::int64_t expected = c.grid.variableRate ? c.stamp(k) : k * c.grid.frameDuration;
            ASSERT_EQ(t->toTrackUnits(c.stamp(k)), expected) << c.what << ", frame " << k;
            // A seek to a frame's time asks for a stamp that is that frame again.
            EXPECT_EQ(t->toTrackUnits(t->toContainerUnits(expected)), expected) << c.what << ", frame " << k;
        }
    }
    EXPECT_FALSE(timingOnGrid(1, 600, FrameGrid{}));
}

}  // namespace
}  // namespace kestrin
