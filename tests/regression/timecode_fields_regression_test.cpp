// Found by fuzz/timecode_entry_fuzz: a field whose next text is refused falls back to the label
// it stored last, and the clear button and the end taken from the video left that stale, so the
// field went back to showing a label the job no longer held.
#include <gtest/gtest.h>

#include "support/desk.h"

namespace kestrin::test {
namespace {

TEST(TimecodeFieldFallback, RefusedTextAfterClearShowsTheClearedLabel) {
    Desk d;
    d.type(TimecodeField::End, "12000000");
    d.controller.endClearPressed();
    d.type(TimecodeField::End, d.view.shown(TimecodeField::End) + "x");
    EXPECT_EQ(d.view.shown(TimecodeField::End), "00:00:00:00");
    EXPECT_TRUE(d.controller.timecode(TimecodeField::End).sameLabel(Timecode()));
}

TEST(TimecodeFieldFallback, RefusedTextAfterTheVideosEndShowsThatEnd) {
    Desk d;
    d.chooseJob(videos::shots(videos::kShots25));
    const std::string end = d.view.shown(TimecodeField::End);
    ASSERT_NE(end, "00:00:00:00");
    d.type(TimecodeField::End, end + "x");
    EXPECT_EQ(d.view.shown(TimecodeField::End), end);
    EXPECT_EQ(Timecode::tcToString(d.controller.timecode(TimecodeField::End)).text, end);
}

// fuzz/timecode_entry_fuzz: with "scan to the end of the video" on, an end that followed a new
// video start past the last label of the day stayed black, so a field showed a label that does
// not exist as if it did.
TEST(TimecodeFieldFallback, AnEndThatFollowsThePastTheDayIsRed) {
    Desk d;
    d.chooseVideo(videos::shots(videos::kShots25));
    d.controller.setTotalVideoLengthInFramesForTesting(12320858);  // five days and more at 25 fps
    ASSERT_TRUE(d.controller.scanToEnd());
    d.type(TimecodeField::VideoStart, "10000000");
    EXPECT_EQ(d.view.shown(TimecodeField::End), "146:53:54:08");
    EXPECT_EQ(d.view.colourOf(TimecodeField::End), TextColour::Red);
    EXPECT_FALSE(d.controller.isTCvalid());
}

}  // namespace
}  // namespace kestrin::test
