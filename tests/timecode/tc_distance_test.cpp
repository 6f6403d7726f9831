/*
 * Checks the arithmetic between timecode labels and frame counts in both directions, with
 * drop-frame counting at its centre. Worked values cover the borders, every valid label of a day
 * makes the round trip at each of six rates, and random pairs are set against a second,
 * frame-by-frame walk. Failures show in two ways, a returned value and a message added to the
 * StatusText passed in, so the tests that pass one check its text as well as the number.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "timecode/drop_frame.h"
#include "timecode/tc_distance.h"

namespace kestrin {
namespace {

std::string label(const Timecode& tc) { return Timecode::tcToString(tc).text; }

int overflowMessages(const StatusText& status) {
    const std::string text = status.snapshot();
    int n = 0;
    for (auto at = text.find(kDropFrameHourOverflow); at != std::string::npos;
         at = text.find(kDropFrameHourOverflow, at + 1))
        ++n;
    return n;
}

// The drop-frame walk exactly as the labels are counted, one frame per step, written again
// here so that the closed form in the library is checked against it.
struct ReferenceWalk {
    // Moves one label on, or returns false on reaching hour 25. Rolling into a new second is
    // itself the step, so advance stops the frame from being counted up again. From 00:00:59;29
    // the frame goes to 0, the second to 60, then the minute to 1, and as minute 0 does not end in
    // 9 the frame becomes 2: 00:01:00;02. From 00:09:59;29 it stays 0.
    static bool step(int& h, int& m, int& s, int& f) {
        bool advance = true;
        if (f >= 29) { f = 0; ++s; advance = false; }
        if (s >= 60) {
            const int before = m;
            s = 0;
            ++m;
            if (!(before == 9 || before == 19 || before == 29 || before == 39 || before == 49 || before == 59)) {
                f = 2;
                advance = false;
            }
        }
        if (m >= 60) { m = 0; ++h; }
        if (h >= 25) return false;
        if (advance) ++f;
        return true;
    }
    // Steps before it compares, so a label is never found at distance 0: equal labels, a target
    // behind the start and a target the counting skips all run on to hour 25 and give nullopt.
    static std::optional<long> distance(const Timecode& a, const Timecode& b) {
        int h = a.hour(), m = a.minute(), s = a.second(), f = a.frame();
        for (long n = 1;; ++n) {
            if (!step(h, m, s, f)) return std::nullopt;
            if (h == b.hour() && m == b.minute() && s == b.second() && f == b.frame()) return n;
        }
    }
};

TEST(TCDistance, DropFrameWorkedExamples) {
    struct Case { Timecode from, to; std::int32_t frames; int messages; };
    // A minute has 1800 labels when its number divides by ten and 1798 otherwise, so ten minutes
    // are 1800 + 9 * 1798 = 17982 frames and an hour 107892. A target that counting cannot reach
    // costs a message; one behind the start gives -1 silently. From the skipped 00:01:00;00 the
    // count goes through ;01, so the next minute's ;02 is 1800 frames away, not 1798.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 1, 0, 2}, 1800, 0},     {{0, 0, 59, 29}, {0, 1, 0, 2}, 1, 0},
        {{0, 9, 59, 29}, {0, 10, 0, 0}, 1, 0},     {{0, 0, 0, 0}, {0, 10, 0, 0}, 17982, 0},
        {{0, 0, 0, 0}, {1, 0, 0, 0}, 107892, 0},   {{0, 0, 0, 0}, {23, 59, 59, 29}, 2589407, 0},
        {{0, 0, 0, 0}, {0, 1, 0, 0}, -1, 1},       {{1, 0, 0, 0}, {0, 0, 0, 0}, -1, 0},
        {{0, 0, 0, 0}, {24, 59, 59, 29}, 2697299, 0}, {{0, 0, 0, 0}, {25, 0, 0, 0}, -1, 1},
        {{0, 1, 0, 0}, {0, 1, 0, 1}, 1, 0},        {{0, 1, 0, 1}, {0, 1, 0, 0}, -1, 0},
        {{0, 1, 0, 0}, {0, 2, 0, 2}, 1800, 0},     {{0, 0, 0, 0}, {0, 0, 0, 30}, -1, 1},
    };
    for (const auto& c : cases) {
        StatusText status;
        EXPECT_EQ(calculateTCdistance(c.from, c.to, FrameRateTable[2], status), c.frames)
            << label(c.from) << " -> " << label(c.to);
        EXPECT_EQ(overflowMessages(status), c.messages) << label(c.from) << " -> " << label(c.to);
        EXPECT_EQ(status.snapshot().size(), c.messages * std::string(kDropFrameHourOverflow).size());
    }
}

// Row 1, 29.97 non-drop, counts 30 labels a second just as row 0 does, so a minute and two frames
// is 1802 on both. Row 3 gives 3602 * 25 + 11 = 90061.
TEST(TCDistance, NonDropRatesArePlainArithmetic) {
    StatusText status;
    EXPECT_EQ(calculateTCdistance({0, 0, 0, 0}, {0, 1, 0, 2}, FrameRateTable[0], status), 1802);
    EXPECT_EQ(calculateTCdistance({0, 0, 0, 0}, {0, 1, 0, 2}, FrameRateTable[1], status), 1802);
    EXPECT_EQ(calculateTCdistance({0, 0, 0, 0}, {1, 0, 2, 11}, FrameRateTable[3], status), 90061);
    EXPECT_EQ(calculateTCdistance({0, 0, 0, 0}, {0, 1, 0, 0}, FrameRateTable[1], status), 1800);
    EXPECT_EQ(calculateTCdistance({1, 0, 0, 0}, {0, 59, 59, 23}, FrameRateTable[4], status), -1);
    EXPECT_EQ(calculateTCdistance({99, 99, 99, 99}, {99, 99, 99, 99}, FrameRateTable[0], status), 0);
    EXPECT_EQ(status.snapshot(), "");
}

// Equality has to be settled before any walk: on the drop-frame row 00:01:00:00 is a skipped label
// and hour 99 lies past the last one, yet both are 0 from themselves with no message.
TEST(TCDistance, EqualValuesAreZeroAtEveryRate) {
    for (std::size_t row = 0; row < 6; ++row) {
        StatusText status;
        for (const Timecode tc : {Timecode(), Timecode(12, 34, 56, 12), Timecode(0, 1, 0, 0), Timecode(99, 0, 0, 0)}) {
            EXPECT_EQ(calculateTCdistance(tc, tc, FrameRateTable[row], status), 0) << row << " " << label(tc);
        }
        EXPECT_EQ(status.snapshot(), "");
    }
}

TEST(TCDistance, DropFrameCountsToLabels) {
    struct Case { std::int64_t count; const char* shown; int messages; };
    // The last drop-frame label, 24:59:59:29, is count 2697299. One more gives zeros with a
    // message, while a negative count gives zeros without one. The last case is more than 32 bits
    // hold.
    const Case cases[] = {
        {1799, "00:00:59:29", 0},      {1800, "00:01:00:02", 0},    {17982, "00:10:00:00", 0},
        {107892, "01:00:00:00", 0},    {2589408, "24:00:00:00", 0}, {2697299, "24:59:59:29", 0},
        {2697300, "00:00:00:00", 1},   {0, "00:00:00:00", 0},       {-5, "00:00:00:00", 0},
        {5000000000LL, "00:00:00:00", 1},
    };
    for (const auto& c : cases) {
        StatusText status;
        EXPECT_EQ(label(distanceToTC(c.count, FrameRateTable[2], status)), c.shown) << c.count;
        EXPECT_EQ(overflowMessages(status), c.messages) << c.count;
    }
}

TEST(TCDistance, NonDropCountsToLabels) {
    struct Case { std::size_t row; std::int64_t count; const char* shown; };
    // Hours run past a day: 24 * 3600 * 30 = 2592000 frames is 24:00:00:00, not midnight again. At
    // 24 fps 12345 frames are 514 seconds and 9 frames, 00:08:34:09.
    const Case cases[] = {{3, 90061, "01:00:02:11"}, {4, 12345, "00:08:34:09"}, {0, 2592000, "24:00:00:00"},
                          {0, 0, "00:00:00:00"},     {5, 0, "00:00:00:00"},     {0, 1800, "00:01:00:00"}};
    for (const auto& c : cases) {
        StatusText status;
        EXPECT_EQ(label(distanceToTC(c.count, FrameRateTable[c.row], status)), c.shown);
        EXPECT_EQ(status.snapshot(), "");
    }
}

// The two refusals that calculateTCdistance folds into -1 stay apart in frameDistance, and a
// count with no label is refused, not given as 00:00:00:00.
TEST(TCDistance, TheRefusalsSayWhichTheyAre) {
    struct Case { std::size_t row; Timecode from, to; std::optional<ErrorKind> refused; std::int64_t frames; };
    const Case cases[] = {
        {2, {1, 0, 0, 0}, {0, 0, 0, 0}, ErrorKind::InvalidInput, 0},
        {0, {0, 0, 1, 0}, {0, 0, 0, 29}, ErrorKind::InvalidInput, 0},
        {2, {0, 0, 0, 0}, {0, 1, 0, 0}, ErrorKind::OutOfRange, 0},  // a label drop-frame counting skips
        {2, {0, 0, 0, 0}, {25, 0, 0, 0}, ErrorKind::OutOfRange, 0},
        {2, {0, 0, 59, 29}, {0, 1, 0, 2}, std::nullopt, 1},
        {3, {0, 0, 0, 0}, {1, 0, 2, 11}, std::nullopt, 90061},
    };
    for (const auto& c : cases) {
        const auto d = frameDistance(c.from, c.to, FrameRateTable[c.row]);
        ASSERT_EQ(d.ok(), !c.refused) << label(c.from) << " -> " << label(c.to);
        if (c.refused) {
            EXPECT_EQ(d.error().kind, *c.refused) << label(c.from) << " -> " << label(c.to);
        } else {
            EXPECT_EQ(*d, c.frames);
        }
    }
    EXPECT_EQ(label(*labelOfCount(2697299, FrameRateTable[2])), "24:59:59:29");
    const auto past = labelOfCount(2697300, FrameRateTable[2]);
    ASSERT_FALSE(past.ok());
    EXPECT_EQ(past.error().kind, ErrorKind::OutOfRange);
    EXPECT_EQ(label(*labelOfCount(2592000, FrameRateTable[0])), "24:00:00:00");
}

TEST(TCDistance, EveryValidLabelRoundTripsAtEveryRate) {
    const Timecode zero;
    for (std::size_t row = 0; row < 6; ++row) {
        const rateStructure& rate = FrameRateTable[row];
        StatusText status;
        std::int64_t expectedCount = 0;  // labels are visited in order, so counts rise by one
        // The cast of fps must give the labels in a second, 30 for 29.97; a smaller bound would
        // leave out the last label of each second and the counts would jump.
        for (int h = 0; h < 24; ++h)
            for (int m = 0; m < 60; ++m)
                for (int s = 0; s < 60; ++s)
                    for (int f = 0; f < static_cast<int>(rate.fps); ++f) {
                        const Timecode tc(h, m, s, f);
                        // Labels the rate skips leave expectedCount alone, so on the drop-frame
                        // row 00:00:59:29 and 00:01:00:02 must come out as 1799 and 1800.
                        if (!Timecode::checkTCvalidity(tc, rate)) continue;
                        const std::int32_t n = calculateTCdistance(zero, tc, rate, status);
                        ASSERT_EQ(n, expectedCount) << row << " " << label(tc);
                        ASSERT_TRUE(distanceToTC(n, rate, status).sameLabel(tc))
                            << row << " " << label(tc);
                        ++expectedCount;
                    }
        EXPECT_EQ(status.snapshot(), "") << row;
    }
}

TEST(TCDistance, ClosedFormAgreesWithTheFrameByFrameWalk) {
    // Pairs the fronts can produce: any fields 0-99, skipped labels, hour 24, either order.
    std::mt19937 rng(20261220);
    // Both ends are included. The order in which a constructor's arguments are evaluated is
    // unspecified, so the fixed seed may give other pairs with another compiler.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto anyLabel = [&]() {
        switch (pick(0, 3)) {
            case 0: return Timecode(pick(0, 99), pick(0, 99), pick(0, 99), pick(0, 99));
            case 1: return Timecode(pick(0, 24), pick(0, 59), 0, pick(0, 1));  // often a skipped label
            default: return Timecode(pick(0, 2), pick(0, 59), pick(0, 59), pick(0, 29));
        }
    };
    for (int i = 0; i < 200; ++i) {
        const Timecode a = anyLabel();
        Timecode b = anyLabel();
        if (i % 4 == 0) b = Timecode(a.hour(), a.minute() + pick(0, 3) % 60, pick(0, 1), pick(0, 29));
        const auto expected = ReferenceWalk::distance(a, b);
        const auto walked = dropframe::walkDistance(a, b);
        // Both must agree on whether there is a distance before either value is read; pairs in
        // reverse order or with an unreachable target are compared by this line alone.
        ASSERT_EQ(walked.has_value(), expected.has_value()) << label(a) << " -> " << label(b);
        if (expected) {
            ASSERT_EQ(*walked, *expected) << label(a) << " -> " << label(b);
        }
    }
}

}  // namespace
}  // namespace kestrin
