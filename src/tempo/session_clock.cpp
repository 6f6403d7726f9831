/*
 * Converts frames to seconds by a rate row's fraction and timecode labels to frame counts; rateRow
 * indexes the rate table directly, so it must name an existing row.
 */
#include "tempo/session_clock.h"

#include "timecode/tc_distance.h"

namespace kestrin {

double framesPerSecond(std::size_t rateRow) {
    const FrameRate& rate = FrameRateTable[rateRow];
    return static_cast<double>(rate.rateNum) / static_cast<double>(rate.rateDen);
}

double secondsOfFrame(double frame, std::size_t rateRow) {
    const FrameRate& rate = FrameRateTable[rateRow];
    return frame * static_cast<double>(rate.rateDen) / static_cast<double>(rate.rateNum);
}

Result<std::int64_t> frameOfLabel(const Timecode& label, const Timecode& sessionStart, std::size_t rateRow) {
    const FrameRate& rate = FrameRateTable[rateRow];
    // Checked before measuring, because a skipped drop-frame label such as 00:01:00;00 names no
    // frame to count to.
    if (!Timecode::checkTCvalidity(label, rate) || !Timecode::checkTCvalidity(sessionStart, rate)) {
        return Error{ErrorKind::InvalidInput, "not a label at this rate"};
    }
    return frameDistance(sessionStart, label, rate);
}

}  // namespace kestrin
