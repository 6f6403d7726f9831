/*
 * Checks the six rows of FrameRateTable and how a FrameRateContext selects one of them. The first
 * test compares each row with hand-written values; the other two drive a context through
 * setFrameRateContext and read back row() and rate(). Rows are addressed by number, so a change of
 * table order fails here.
 */
#include <gtest/gtest.h>

#include <limits>

#include "timecode/frame_rate.h"

namespace kestrin {
namespace {

TEST(FrameRateTable, SixRowsInRateControlOrder) {
    struct Row { double ticks; unsigned fps; int drop; unsigned code; double trueRate; };
    const Row expected[] = {
        {640.0, 30, 0, 0x60, 30.0},        {640.64, 30, 0, 0x60, 30000.0 / 1001},
        {640.64, 30, 1, 0x40, 30000.0 / 1001}, {768.0, 25, 0, 0x20, 25.0},
        {800.0, 24, 0, 0x00, 24.0},        {800.8, 24, 0, 0x00, 24000.0 / 1001},
    };
    ASSERT_EQ(FrameRateTable.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FrameRateTable[i].ticksPerFrame, expected[i].ticks);
        EXPECT_EQ(FrameRateTable[i].fps, expected[i].fps);
        EXPECT_EQ(FrameRateTable[i].dropFrameFlag, expected[i].drop);
        EXPECT_EQ(FrameRateTable[i].rateByte, expected[i].code);
        // The rate is 19200 divided by the ticks: 19200 / 640 is 30 and 19200 / 800.8 is about
        // 23.976.
        EXPECT_NEAR(19200.0 / FrameRateTable[i].ticksPerFrame, expected[i].trueRate, 1e-9);
    }
}

TEST(FrameRateContext, IgnoresIndicesOutsideTheTable) {
    FrameRateContext context;
    // Starts from row 5, not 0, so a bad index that reset the context to the first row would show.
    context.setFrameRateContext(5);
    EXPECT_EQ(context.row(), 5u);
    for (std::int64_t bad : {std::int64_t{6}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()}) {
        context.setFrameRateContext(bad);
        EXPECT_EQ(context.row(), 5u) << bad;
    }
    context.setFrameRateContext(0);
    EXPECT_EQ(&context.rate(), &FrameRateTable[0]);
}

TEST(FrameRateContext, DropFrameSegmentChangesLabelsNotFrameLength) {
    FrameRateContext context;
    context.setFrameRateContext(1);
    // A copy, since the context moves on to row 2 before the two are compared.
    const rateStructure nonDrop = context.rate();
    context.setFrameRateContext(2);
    EXPECT_EQ(context.rate().ticksPerFrame, nonDrop.ticksPerFrame);
    EXPECT_EQ(nonDrop.dropFrameFlag, 0);
    EXPECT_EQ(context.rate().dropFrameFlag, 1);
    EXPECT_EQ(nonDrop.rateByte, 0x60);
    EXPECT_EQ(context.rate().rateByte, 0x40);
}

}  // namespace
}  // namespace kestrin
