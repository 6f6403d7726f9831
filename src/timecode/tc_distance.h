#pragma once

#include <cstdint>

#include "report/status_text.h"
#include "timecode/frame_rate.h"
#include "timecode/timecode.h"

namespace kestrin {

inline constexpr const char* kDropFrameHourOverflow =
    "Drop Frame HOUR Overflow. Please check time codes and start again.\n";

// Frames from `first` to `second` at `rate`: -1 when the second is earlier (no message) and -1
// after a drop-frame hour overflow, which is reported on the status text.
std::int32_t calculateTCdistance(const Timecode& first, const Timecode& second, const rateStructure& rate,
                                 StatusText& status);

// The label `count` frames after 00:00:00:00 at `rate`; a drop-frame count past hour 24 is
// reported on the status text and gives 00:00:00:00.
Timecode distanceToTC(std::int64_t count, const rateStructure& rate, StatusText& status);

}  // namespace kestrin
