#pragma once

#include <cstdint>

#include "report/error.h"
#include "report/status_text.h"
#include "timecode/frame_rate.h"
#include "timecode/timecode.h"

namespace kestrin {

inline constexpr const char* kDropFrameHourOverflow =
    "Drop Frame HOUR Overflow. Please check time codes and start again.\n";

// Frames from `first` to `second` at `rate`, or why there are none: InvalidInput when the
// second is earlier, OutOfRange when a drop-frame walk passes hour 24 without meeting it. Two
// labels that exist at the rate (both before 24:00:00:00) never give OutOfRange.
Result<std::int64_t> frameDistance(const Timecode& first, const Timecode& second, const rateStructure& rate);

// The label `count` frames after 00:00:00:00 at `rate`, 00:00:00:00 for a count of 0 or less;
// OutOfRange for a drop-frame count past the last label before hour 25.
Result<Timecode> labelOfCount(std::int64_t count, const rateStructure& rate);

// The two above as the run request and the use-last button have them. -1 stands for both of
// frameDistance's refusals; only the overflow is reported on the status text.
std::int32_t calculateTCdistance(const Timecode& first, const Timecode& second, const rateStructure& rate,
                                 StatusText& status);

// A drop-frame count past hour 24 is reported on the status text and gives 00:00:00:00.
Timecode distanceToTC(std::int64_t count, const rateStructure& rate, StatusText& status);

}  // namespace kestrin
