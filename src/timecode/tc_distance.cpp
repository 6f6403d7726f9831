/*
 * Converts between pairs of labels and frame counts, in both directions. Non-drop rates use plain
 * arithmetic on the nominal frame rate, while drop-frame goes through the dropframe functions.
 * frameDistance and labelOfCount return a Result; the two functions after them wrap these, turning
 * errors into fallback values and status text.
 */
#include "timecode/tc_distance.h"

#include "timecode/drop_frame.h"

namespace kestrin {
namespace {

// Ignores skipped labels: at 30 fps 00:01:00:02 gives 1802, though drop-frame counts it as 1800.
// At drop-frame it therefore serves only to test the order.
std::int64_t nominalFrameNumber(const Timecode& tc, std::int64_t fps) {
    return static_cast<std::int64_t>(tc.hour()) * fps * 3600 + static_cast<std::int64_t>(tc.minute()) * fps * 60 +
           static_cast<std::int64_t>(tc.second()) * fps + tc.frame();
}

Error hourOverflow() { return Error{ErrorKind::OutOfRange, "the drop-frame count passes hour 24"}; }

}  // namespace

Result<std::int64_t> frameDistance(const Timecode& first, const Timecode& second, const rateStructure& rate) {
    const std::int64_t n1 = nominalFrameNumber(first, rate.fps);
    const std::int64_t n2 = nominalFrameNumber(second, rate.fps);
    if (n2 < n1) return Error{ErrorKind::InvalidInput, "the second label is earlier than the first"};
    if (rate.dropFrameFlag != 1) return n2 - n1;
    // Equal labels give 0 without a walk, even one that drop-frame skips, such as 00:01:00:00.
    if (first.sameLabel(second)) return std::int64_t{0};
    const auto walked = dropframe::walkDistance(first, second);
    // A skipped or out-of-range second label ends here too, not just a late one.
    if (!walked) return hourOverflow();
    return *walked;
}

Result<Timecode> labelOfCount(std::int64_t count, const rateStructure& rate) {
    if (count <= 0) return Timecode();  // 00:00:00:00 at every rate
    if (rate.dropFrameFlag == 0) {
        const std::int64_t f = rate.fps;
        // At 25 fps, 93784 frames give hour 1, minute 2, second 31 and frame 9. The hour is not
        // wrapped at 24.
        const std::int64_t hour = count / (f * 3600);
        const std::int64_t minute = (count % (f * 3600)) / (f * 60);
        const std::int64_t second = (count % (f * 60)) / f;
        const std::int64_t frame = count - hour * f * 3600 - minute * f * 60 - second * f;
        return Timecode(static_cast<std::int32_t>(hour), static_cast<std::int32_t>(minute),
                        static_cast<std::int32_t>(second), static_cast<std::int32_t>(frame));
    }
    if (count >= dropframe::kCountableLabels) return hourOverflow();
    return dropframe::labelAt(count);
}

std::int32_t calculateTCdistance(const Timecode& first, const Timecode& second, const rateStructure& rate,
                                 StatusText& status) {
    const auto frames = frameDistance(first, second, rate);
    if (frames) return static_cast<std::int32_t>(*frames);
    if (frames.error().kind == ErrorKind::OutOfRange) status.append(kDropFrameHourOverflow);
    return -1;
}

Timecode distanceToTC(std::int64_t count, const rateStructure& rate, StatusText& status) {
    auto label = labelOfCount(count, rate);
    if (label) return *label;
    status.append(kDropFrameHourOverflow);
    return Timecode();
}

}  // namespace kestrin
