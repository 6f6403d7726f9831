/*
 * Binary searches over the rising marks; lower_bound or upper_bound is picked by whether a mark on
 * the position itself counts.
 */
#include "cutlist/marks.h"

#include <algorithm>

namespace kestrin {

std::optional<std::int64_t> markBefore(std::span<const std::int64_t> marks, std::int64_t position) {
    const auto at = std::lower_bound(marks.begin(), marks.end(), position);
    if (at == marks.begin()) return std::nullopt;
    return *std::prev(at);
}

std::optional<std::int64_t> markAfter(std::span<const std::int64_t> marks, std::int64_t position) {
    const auto at = std::upper_bound(marks.begin(), marks.end(), position);
    if (at == marks.end()) return std::nullopt;
    return *at;
}

Stretch stretchAround(std::span<const std::int64_t> marks, std::int64_t position, std::int64_t frameCount) {
    const auto after = std::upper_bound(marks.begin(), marks.end(), position);
    Stretch s;
    // With marks 10 and 20 and a frameCount of 50, position 5 gives 0 to 10, position 10 gives 10
    // to 20, and 20 gives 20 to 50.
    s.begin = after == marks.begin() ? 0 : *std::prev(after);
    s.end = after == marks.end() ? frameCount : *after;
    return s;
}

}  // namespace kestrin
