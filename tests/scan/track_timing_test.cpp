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

}  // namespace
}  // namespace kestrin
