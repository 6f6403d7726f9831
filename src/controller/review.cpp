#include "controller/review.h"

#include "report/status_text.h"
#include "timecode/tc_distance.h"

namespace kestrin {

std::string Review::sessionTimecode(std::int64_t frame) const {
    // The session timecode of a frame: its distance from the session start, counted on from the
    // session's own label.
    const rateStructure& rate = FrameRateTable[job_.rateRow];
    StatusText unused;
    const std::int32_t session = calculateTCdistance(Timecode(), job_.sessionStart, rate, unused);
    const std::int64_t count =
        static_cast<std::int64_t>(session) + job_.distanceFromSessionToVideo + job_.scan.distanceFromVideoToStart + frame;
    return Timecode::tcToString(distanceToTC(count, rate, unused)).text;
}

}  // namespace kestrin
