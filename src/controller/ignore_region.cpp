/*
 * Reads comma-separated numbers in one pass, then accepts them if they are exactly four and form a
 * rectangle inside the picture.
 */
#include "controller/ignore_region.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace kestrin {

std::optional<IgnoreRegion> parseIgnoreRegion(std::string_view text) {
    std::vector<double> numbers;
    std::size_t pos = 0;
    auto skipSpaces = [&] {
        while (pos < text.size() && text[pos] == ' ') ++pos;
    };
    skipSpaces();
    // Blank text succeeds with a default region, unlike the nullopt that means a typing error.
    if (pos == text.size()) return IgnoreRegion{};
    while (true) {
        skipSpaces();
        double value = 0;
        const auto [end, error] = std::from_chars(text.data() + pos, text.data() + text.size(), value);
        // NaN passes every comparison below by failing it; neither it nor infinity is a percentage.
        if (error != std::errc() || end == text.data() + pos || !std::isfinite(value)) return std::nullopt;
        numbers.push_back(value);
        pos = static_cast<std::size_t>(end - text.data());
        skipSpaces();
        if (pos == text.size()) break;
        if (text[pos] != ',') return std::nullopt;
        // After a comma the loop must find another number, so "0,85,100,15," is refused.
        ++pos;
    }
    if (numbers.size() != 4) return std::nullopt;
    const IgnoreRegion r{numbers[0], numbers[1], numbers[2], numbers[3]};
    // Touching the edge is allowed: in "0,85,100,15" both sums come to exactly 100.
    if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > 100 || r.y + r.h > 100) return std::nullopt;
    return r;
}

}  // namespace kestrin
