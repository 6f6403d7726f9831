#pragma once

#include <cstddef>
#include <cstdint>

#include "report/error.h"
#include "timecode/timecode.h"

namespace kestrin {

// Frames per second of a rate row, exactly as its fraction gives them (30000/1001 for 29.97).
double framesPerSecond(std::size_t rateRow);

// Seconds from the session start to `frame`.
double secondsOfFrame(double frame, std::size_t rateRow);

// The frame a label names, counted from the session start label with the project's
// timecode counting (drop-frame labels skip, their frames do not); InvalidInput for a label
// before the session start or one of the two that does not exist at the rate.
Result<std::int64_t> frameOfLabel(const Timecode& label, const Timecode& sessionStart, std::size_t rateRow);

}  // namespace kestrin
