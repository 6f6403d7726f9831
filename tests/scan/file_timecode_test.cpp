// A timecode track's frame number or a container's label is taken only when it names a label
// that exists at its rate.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scan/file_timecode.h"

namespace kestrin {
namespace {

std::optional<FileTimecode> label(const char* text, bool dropFrame) { return FileTimecode{text, dropFrame}; }

struct FrameCase {
    std::int64_t frame;
    int fps;
    bool dropFrame;
    bool wraps;
    std::optional<FileTimecode> expected;
};

TEST(TimecodeOfFrame, CountsLabelsAtTheTracksRate) {
    const FrameCase cases[] = {
        {0, 25, false, false, label("00:00:00:00", false)},
        {899987, 25, false, false, label("09:59:59:12", false)},
        {2159999, 25, false, false, label("23:59:59:24", false)},  // the last frame of the day
        {107892, 30, true, false, label("01:00:00;00", true)},     // an hour of 29.97 drop-frame
        {1799, 30, true, false, label("00:00:59;29", true)},
        {1800, 30, true, false, label("00:01:00;02", true)},       // ;00 and ;01 are skipped
        {17981, 30, true, false, label("00:09:59;29", true)},
        {17982, 30, true, false, label("00:10:00;00", true)},      // every tenth minute keeps them
        {2589407, 30, true, false, label("23:59:59;29", true)},
        {3599, 60, true, false, label("00:00:59;59", true)},
        {3600, 60, true, false, label("00:01:00;04", true)},       // 59.94 skips four
        {86399, 24, false, false, label("00:59:59:23", false)},
        {215999, 60, false, false, label("00:59:59:59", false)},
        {1036799, 120, false, false, std::nullopt},  // no label has three digits of frames
        // A day or more: around midnight when the track says it wraps, damage when not.
        {2160000, 25, false, false, std::nullopt},
        {2160000 + 12, 25, false, true, label("00:00:00:12", false)},
        {2589408, 30, true, false, std::nullopt},
        {2589408 + 1800, 30, true, true, label("00:01:00;02", true)},
        {4294967295, 25, false, false, std::nullopt},
        {-1, 25, false, true, std::nullopt},
        // Rates no label is counted at.
        {10, 0, false, false, std::nullopt},
        {10, 61, false, false, std::nullopt},
        {10, 25, true, false, std::nullopt},
        {10, 24, true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame) + " at " + std::to_string(c.fps) + (c.dropFrame ? " DF" : "") +
                     (c.wraps ? ", wrapping" : ""));
        EXPECT_EQ(timecodeOfFrame(c.frame, c.fps, c.dropFrame, c.wraps), c.expected);
    }
}

TEST(TimecodeOfFrame, DropFrameCountingNeverShowsASkippedLabelAndSkipsNoOther) {
    // Every frame of a day at 29.97 drop-frame: the labels follow each other one frame apart,
    // across each skip.
    std::optional<FileTimecode> before = timecodeOfFrame(0, 30, true, false);
    // Labels counted as if none were skipped.
    auto uncounted = [](const std::string& l) {
        auto two = [&](std::size_t at) { return (l[at] - '0') * 10 + (l[at + 1] - '0'); };
        return two(0) * 108000 + two(3) * 1800 + two(6) * 30 + two(9);
    };
    for (std::int64_t frame = 1; frame < 2589408; ++frame) {
        const auto now = timecodeOfFrame(frame, 30, true, false);
        ASSERT_TRUE(now && before) << frame;
        const int step = uncounted(now->label) - uncounted(before->label);
        const bool skip = now->label.compare(6, 5, "00;02") == 0 && now->label[4] != '0';
        ASSERT_EQ(step, skip ? 3 : 1) << before->label << " then " << now->label;
        before = now;
    }
}

TEST(TimecodeOfLabel, TakesOnlyLabelsThatExist) {
    struct Case {
        const char* text;
        int fps;
        std::optional<FileTimecode> expected;
    };
    const Case cases[] = {
        {"10:00:00:00", 25, label("10:00:00:00", false)},
        {"01:00:00;00", 30, label("01:00:00;00", true)},
        {"01:00:00.00", 30, label("01:00:00;00", true)},
        {"01:00:00,00", 30, label("01:00:00;00", true)},
        {"23:59:59:24", 25, label("23:59:59:24", false)},
        {"00:01:00;02", 30, label("00:01:00;02", true)},
        {"00:10:00;00", 30, label("00:10:00;00", true)},
        {"00:01:00;04", 60, label("00:01:00;04", true)},
        {"24:00:00:00", 25, std::nullopt},
        {"10:60:00:00", 25, std::nullopt},
        {"10:00:60:00", 25, std::nullopt},
        {"10:00:00:25", 25, std::nullopt},
        {"00:01:00;01", 30, std::nullopt},  // skipped by drop-frame counting
        {"00:01:00;02", 60, std::nullopt},
        {"10:00:00;00", 25, std::nullopt},  // drop-frame at a rate that has none
        {"10:00:00:00", 0, std::nullopt},
        {"10:00:00:00", 240, std::nullopt},
        {"-10:00:00:00", 25, std::nullopt},
        {"1:00:00:00", 25, std::nullopt},
        {"10:00:00:00 ", 25, std::nullopt},
        {"10:0a:00:00", 25, std::nullopt},
        {"10-00-00-00", 25, std::nullopt},
        {"", 25, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" at " + std::to_string(c.fps));
        EXPECT_EQ(timecodeOfLabel(c.text, c.fps), c.expected);
    }
}

}  // namespace
}  // namespace kestrin
