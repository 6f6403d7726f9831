/*
 * Checks Timecode by itself: new values, digit strings, display text, validity at a frame rate and
 * the lines printTC logs. Tests that look at the log create a LogCapture before the call and read
 * its lines afterwards. Validity cases name their rate by its row in FrameRateTable.
 */
#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "timecode/timecode.h"

namespace kestrin {
namespace {

using test::LogCapture;

std::string label(const Timecode& tc) { return Timecode::tcToString(tc).text; }

TEST(Timecode, NewValueIsZeroInEveryField) {
    Timecode tc;
    EXPECT_EQ(label(tc), "00:00:00:00");
    EXPECT_EQ(tc.subs(), 0.0);
    EXPECT_EQ(tc.fps(), 0u);
    EXPECT_EQ(tc.dropFrameFlag(), 0);
    EXPECT_EQ(tc.rateByte(), 0);
}

TEST(Timecode, TestForNonNumbers) {
    struct Case { const char* text; bool digitsOnly; int logLines; };
    // An empty string passes, and the two bytes of the last case give one log line, not one each.
    const Case cases[] = {{"", true, 0}, {"0123456789", true, 0}, {"12a4", false, 1}, {"12:34", false, 1},
                          {" 1", false, 1}, {"\xd9\xa1", false, 1}};
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Timecode::testForNonNumbers(c.text), c.digitsOnly) << c.text;
        EXPECT_EQ(log.count("non-numeric char found."), c.logLines) << c.text;
        // The total is compared too, so an extra line with other text would fail.
        EXPECT_EQ(log.lines().size(), static_cast<std::size_t>(c.logLines)) << c.text;
    }
}

TEST(Timecode, StringToTCReadsDigitsFromTheRight) {
    struct Case { const char* digits; const char* shown; const char* logLine; };
    // Digits pair up from the right and missing ones count as zero: 10000 splits into 1, 00 and
    // 00, so 00:01:00:00. No range is applied, so 99 stays in every field. Of nine digits the
    // first eight are kept and the length is logged.
    const Case cases[] = {
        {"", "00:00:00:00", "case 0 encountered."}, {"5", "00:00:00:05", nullptr},
        {"7", "00:00:00:07", nullptr},              {"1234", "00:00:12:34", nullptr},
        {"10000", "00:01:00:00", nullptr},          {"01020304", "01:02:03:04", nullptr},
        {"99999999", "99:99:99:99", nullptr},       {"123456789", "12:34:56:78", "string length issue?"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(label(Timecode::stringToTC(c.digits)), c.shown) << c.digits;
        if (c.logLine) {
            EXPECT_EQ(log.lines(), std::vector<std::string>{c.logLine}) << c.digits;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.digits;
        }
    }
}

TEST(Timecode, DisplayFormKeepsEveryDigitAndCarriesItsType) {
    const DisplayForm form = Timecode::tcToString(Timecode(1, 2, 3, 4));
    EXPECT_EQ(form.text, "01:02:03:04");
    EXPECT_EQ(form.fontFamily, "Monaco");
    EXPECT_EQ(form.pointSize, 14.0);
    EXPECT_EQ(form.kern, 1.0);
    Timecode wide;
    // Two digits are the least width, not a limit: 100 is stored and shown whole.
    wide.setMinute(100);
    EXPECT_EQ(label(wide), "00:100:00:00");
}

TEST(Timecode, CheckTCvalidity) {
    struct Case { Timecode tc; std::size_t row; bool valid; };
    // Validity depends on the row: 00:01:00:00 is refused at row 2, which drops frames, and
    // accepted at rows 0 and 1. Frames must stay below fps, so frame 24 passes at row 3 (25 fps)
    // and fails at row 4 (24 fps).
    const Case cases[] = {
        // drop-frame skips frames 0 and 1 of every minute but the tenth ones
        {{0, 1, 0, 0}, 2, false}, {{0, 1, 0, 1}, 2, false}, {{0, 1, 0, 2}, 2, true},
        {{0, 10, 0, 0}, 2, true}, {{0, 10, 0, 1}, 2, true}, {{0, 0, 0, 0}, 2, true},
        {{0, 1, 1, 0}, 2, true},  {{0, 59, 0, 1}, 2, false}, {{0, 50, 0, 0}, 2, true},
        {{0, 1, 0, 0}, 1, true},  {{0, 1, 0, 0}, 0, true},
        // frame ranges follow the context's fps
        {{0, 0, 0, 24}, 3, true}, {{0, 0, 0, 25}, 3, false}, {{23, 59, 59, 24}, 3, true},
        {{0, 0, 0, 29}, 0, true}, {{0, 0, 0, 30}, 0, false}, {{0, 0, 0, 23}, 5, true}, {{0, 0, 0, 24}, 4, false},
        // the other fields
        {{24, 0, 0, 0}, 0, false}, {{24, 0, 0, 0}, 2, false}, {{24, 0, 0, 0}, 3, false}, {{24, 0, 0, 0}, 4, false},
        {{0, 60, 0, 0}, 0, false}, {{0, 0, 60, 0}, 0, false}, {{-1, 0, 0, 0}, 0, false},
        {{0, 0, 0, -1}, 3, false}, {{99, 99, 99, 99}, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Timecode::checkTCvalidity(c.tc, FrameRateTable[c.row]), c.valid) << label(c.tc) << " row " << c.row;
    }
}

TEST(Timecode, PrintTCWritesOneLineForTheFourKnownContexts) {
    LogCapture log;
    const Timecode tc(1, 2, 3, 4);
    // Contexts -1 and 4 must write nothing. Comparing the whole list also fixes which name belongs
    // to each of 0 to 3.
    for (int context : {-1, 0, 1, 2, 3, 4}) Timecode::printTC(tc, context);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"session TC: 01:02:03:04", "video TC: 01:02:03:04",
                                                     "start TC: 01:02:03:04", "end TC: 01:02:03:04"}));
}

}  // namespace
}  // namespace kestrin
