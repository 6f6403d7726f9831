/*
 * Counts drop-frame labels in two ways that must agree: step moves a label on by one frame, while
 * labelNumber and labelAt convert between regular labels and frame counts in closed form.
 * walkDistance joins them, stepping until the cursor's fields are in range and then subtracting
 * label numbers. A change to the skip rule therefore has to reach both ways.
 */
#include "timecode/drop_frame.h"

namespace kestrin::dropframe {
namespace {

// The labels the step can produce from a regular start: hours run on through 24.
bool inWalkRange(const Timecode& tc) {
    return tc.hour() >= 0 && tc.hour() <= 24 && tc.minute() >= 0 && tc.minute() <= 59 && tc.second() >= 0 &&
           tc.second() <= 59 && tc.frame() >= 0 && tc.frame() < kFps;
}

std::int64_t nominalNumber(const Timecode& tc) {
    return (static_cast<std::int64_t>(tc.hour()) * 3600 + static_cast<std::int64_t>(tc.minute()) * 60 +
            tc.second()) * kFps + tc.frame();
}

// True when the next minute is a multiple of ten and so keeps its frames 0 and 1.
bool endsTenthMinute(std::int32_t minuteBefore) {
    switch (minuteBefore) {
        case 9: case 19: case 29: case 39: case 49: case 59: return true;
        default: return false;
    }
}

// From a regular cursor the step visits every countable label after it once, and the skipped
// labels of the cursor's own minute only when it stands on one of them.
bool reachableFrom(const Timecode& cursor, const Timecode& target) {
    if (!inWalkRange(target) || nominalNumber(target) <= nominalNumber(cursor)) return false;
    if (!isSkippedLabel(target)) return true;
    // Since the target is later, this leaves one case: the cursor on frame 0 of a skipped pair and
    // the target on frame 1.
    return target.hour() == cursor.hour() && target.minute() == cursor.minute() && cursor.second() == 0;
}

}  // namespace

bool isSkippedLabel(const Timecode& tc) {
    return tc.second() == 0 && (tc.frame() == 0 || tc.frame() == 1) && tc.minute() % 10 != 0;
}

std::int64_t labelNumber(const Timecode& tc) {
    const std::int64_t minutes = static_cast<std::int64_t>(tc.hour()) * 60 + tc.minute();
    // Two labels go for each minute begun, except every tenth: 00:10:00:00 is 18000 - 2 x 9 =
    // 17982.
    return nominalNumber(tc) - 2 * (minutes - minutes / 10);
}

Timecode labelAt(std::int64_t count) {
    constexpr std::int64_t perTenMinutes = 17982;  // 10 x 1800 - 9 x 2
    constexpr std::int64_t firstMinute = 1800;     // the tenth minute keeps all its labels
    constexpr std::int64_t otherMinute = 1798;
    const std::int64_t tens = count / perTenMinutes;
    const std::int64_t rest = count % perTenMinutes;
    std::int64_t minuteInTen = 0;
    std::int64_t frameInMinute = rest;
    // Past the first minute, the 2 added below steps over the skipped labels: count 1800 gives
    // minute 1 and frame 2, so 00:01:00:02.
    if (rest >= firstMinute) {
        minuteInTen = 1 + (rest - firstMinute) / otherMinute;
        frameInMinute = (rest - firstMinute) % otherMinute + 2;
    }
    const std::int64_t minutes = tens * 10 + minuteInTen;
    return Timecode(static_cast<std::int32_t>(minutes / 60), static_cast<std::int32_t>(minutes % 60),
                    static_cast<std::int32_t>(frameInMinute / kFps), static_cast<std::int32_t>(frameInMinute % kFps));
}

bool step(Timecode& c) {
    bool advance = true;
    // The carries run from frame to hour, and advance is cleared once a carry has already set the
    // new frame. 00:00:59:29 becomes 00:01:00:02, but 00:09:59:29 becomes 00:10:00:00.
    if (c.frame() >= kFps - 1) {
        c.setFrame(0);
        c.setSecond(c.second() + 1);
        advance = false;
    }
    if (c.second() >= 60) {
        const std::int32_t minuteBefore = c.minute();
        c.setSecond(0);
        c.setMinute(c.minute() + 1);
        if (!endsTenthMinute(minuteBefore)) {
            c.setFrame(2);
            advance = false;
        }
    }
    if (c.minute() >= 60) {
        c.setMinute(0);
        c.setHour(c.hour() + 1);
    }
    // The cursor has already been changed when this fails and stays on hour 25.
    if (c.hour() >= 25) return false;
    if (advance) c.setFrame(c.frame() + 1);
    return true;
}

std::optional<std::int64_t> walkDistance(const Timecode& from, const Timecode& to) {
    Timecode cursor = from;
    std::int64_t steps = 0;
    // Closed-form counting needs fields in range, so an irregular start is stepped first:
    // 00:00:00:40 reaches 00:00:01:00 in one step. The target may be met on the way.
    while (!inWalkRange(cursor)) {
        if (!step(cursor)) return std::nullopt;
        ++steps;
        if (cursor.sameLabel(to)) return steps;
    }
    // Equal regular labels also give nullopt, so a caller that wants 0 for them must test for that
    // first.
    if (!reachableFrom(cursor, to)) return std::nullopt;
    return steps + labelNumber(to) - labelNumber(cursor);
}

}  // namespace kestrin::dropframe
