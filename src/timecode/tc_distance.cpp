/*
 * Converts between labels and frame counts at a given rate. Non-drop rates use plain arithmetic on
 * the nominal frames per second; drop-frame work goes to the dropframe functions, and when those
 * cannot count, a message is appended to the status.
 */
#include "timecode/tc_distance.h"

#include "timecode/drop_frame.h"

namespace kestrin {
namespace {

std::int64_t nominalFrameNumber(const Timecode& tc, std::int64_t fps) {
    return static_cast<std::int64_t>(tc.hour()) * fps * 3600 + static_cast<std::int64_t>(tc.minute()) * fps * 60 +
           static_cast<std::int64_t>(tc.second()) * fps + tc.frame();
}

}  // namespace

std::int32_t calculateTCdistance(const Timecode& first, const Timecode& second, const rateStructure& rate,
                                 StatusText& status) {
    const std::int64_t n1 = nominalFrameNumber(first, rate.fps);
    const std::int64_t n2 = nominalFrameNumber(second, rate.fps);
    if (n2 < n1) return -1;
    if (rate.dropFrameFlag != 1) return static_cast<std::int32_t>(n2 - n1);
    // Must come before the walk, which gives nullopt for equal regular labels and would have them
    // reported as an overflow.
    if (first.sameLabel(second)) return 0;
    const auto walked = dropframe::walkDistance(first, second);
    // A skipped target ends here too, such as 00:01:00:00 counted from 00:00:00:00.
    if (!walked) {
        status.append(kDropFrameHourOverflow);
        return -1;
    }
    return static_cast<std::int32_t>(*walked);
}

Timecode distanceToTC(std::int64_t count, const rateStructure& rate, StatusText& status) {
    if (count <= 0) return Timecode();  // no caller passes a negative count; 00:00:00:00 at every rate
    if (rate.dropFrameFlag == 0) {
        // Widened to 64 bits before multiplying. Count 90061 at 25 gives 01:00:02:11; hours are
        // not wrapped at 24.
        const std::int64_t f = rate.fps;
        const std::int64_t hour = count / (f * 3600);
        const std::int64_t minute = (count % (f * 3600)) / (f * 60);
        const std::int64_t second = (count % (f * 60)) / f;
        const std::int64_t frame = count - hour * f * 3600 - minute * f * 60 - second * f;
        return Timecode(static_cast<std::int32_t>(hour), static_cast<std::int32_t>(minute),
                        static_cast<std::int32_t>(second), static_cast<std::int32_t>(frame));
    }
    if (count >= dropframe::kCountableLabels) {
        status.append(kDropFrameHourOverflow);
        return Timecode();
    }
    return dropframe::labelAt(count);
}

}  // namespace kestrin
