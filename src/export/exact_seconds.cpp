/*
 * Converts a frame count to decimal seconds with integer arithmetic on the rate's fraction,
 * splitting off whole seconds before rounding the rest.
 */
#include "export/exact_seconds.h"

#include <array>
#include <cstdio>

namespace kestrin {

RationalRate trueRate(std::size_t rateRow) {
    static constexpr std::array<RationalRate, 6> kRates{{
        {30, 1}, {30000, 1001}, {30000, 1001}, {25, 1}, {24, 1}, {24000, 1001}}};
    // A row outside the table falls back to row 0, 30 frames per second.
    return kRates[rateRow < kRates.size() ? rateRow : 0];
}

std::string exactSeconds(std::int64_t frames, std::size_t rateRow) {
    const RationalRate r = trueRate(rateRow);
    constexpr std::int64_t kScale = 1000000;  // 10^kSecondsDecimals
    const bool negative = frames < 0;
    // Negating after the cast to unsigned keeps the lowest int64 value from overflowing.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(frames) : static_cast<std::uint64_t>(frames);
    // Whole seconds and remainder first, so only the remainder (below the numerator) is scaled.
    const std::uint64_t scaled = magnitude * static_cast<std::uint64_t>(r.den);
    const auto num = static_cast<std::uint64_t>(r.num);
    std::uint64_t whole = scaled / num;
    // Adding half the divisor rounds to nearest: frame 1 at 30000/1001 leaves remainder 1001, and
    // 2002030000 / 60000 gives 33367, printed as 0.033367.
    std::uint64_t fraction = (2 * (scaled % num) * kScale + num) / (2 * num);
    // Without this carry a fraction of 1000000 would print seven digits; it takes a numerator of
    // at least 2000000 to get there.
    if (fraction == kScale) {
        ++whole;
        fraction = 0;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%llu.%06llu", negative ? "-" : "", static_cast<unsigned long long>(whole),
                  static_cast<unsigned long long>(fraction));
    return buf;
}

}  // namespace kestrin
