#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrin {

// The true frame rate of a row of FrameRateTable as a fraction: 30, 30000/1001, 30000/1001,
// 25, 24 and 24000/1001 frames per second.
struct RationalRate {
    std::int64_t num;
    std::int64_t den;
};
RationalRate trueRate(std::size_t rateRow);

inline constexpr int kSecondsDecimals = 6;

// The time from frame 0 to frame `frames` in seconds with six decimals, rounded to the nearest
// microsecond (halves away from zero), worked out in integers from the fraction above so that
// no binary rounding creeps in. At these rates no frame lands exactly on a half microsecond.
std::string exactSeconds(std::int64_t frames, std::size_t rateRow);

}  // namespace kestrin
