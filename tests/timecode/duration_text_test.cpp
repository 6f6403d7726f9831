#include <gtest/gtest.h>

#include "timecode/duration_text.h"

namespace kestrin {
namespace {

TEST(DurationText, MinutesSecondsFramesAtEveryKindOfRate) {
    struct Case { std::size_t row; std::int64_t frames; const char* text; };
    const Case cases[] = {
        {0, 0, "0:00:00"},       {0, 29, "0:00:29"},      {0, 30, "0:01:00"},
        {0, 1800, "1:00:00"},    {3, 25 * 61 + 3, "1:01:03"}, {4, 24 * 3600 + 1, "60:00:01"},
        // Hours fold into the minutes.
        {3, 25 * 3600 * 2 + 25 * 5, "120:05:00"},
        // 29.97 non-drop counts its labels as 30 does.
        {1, 1800, "1:00:00"},
        // Drop-frame reads the clock: 1800 frames are two frames past the minute's label.
        {kDropFrameRow, 1800, "1:00:02"}, {kDropFrameRow, 17982, "10:00:00"}, {kDropFrameRow, 1799, "0:59:29"},
        {kDropFrameRow, 107892, "60:00:00"},
        // Nothing negative is a length.
        {0, -5, "0:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(durationText(c.frames, FrameRateTable[c.row]), c.text) << c.row << " " << c.frames;
    }
}

}  // namespace
}  // namespace kestrin
