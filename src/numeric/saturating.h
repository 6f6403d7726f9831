#pragma once

#include <cstdint>
#include <limits>

namespace kestrin {

// Frame counts times frame durations: a damaged file can claim durations that would overflow.
inline std::int64_t saturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t out;
    if (__builtin_mul_overflow(a, b, &out)) {
        return (a < 0) != (b < 0) ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return out;
}

inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out;
    if (__builtin_add_overflow(a, b, &out)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return out;
}

// Products of 64-bit stamps, counts, rates and ticks, which 64 bits cannot always hold.
__extension__ typedef __int128 Wide;

// A wide result held within 64 bits.
inline std::int64_t saturatingNarrow(Wide v) {
    if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// a/b rounded to the nearest integer, halves away from zero, for b > 0; held within 64 bits.
inline std::int64_t divideRounded(Wide a, Wide b) {
    return saturatingNarrow(a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b));
}

}  // namespace kestrin
