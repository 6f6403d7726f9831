#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kestrin {

// Moving between the marks of a review (its cuts, and whatever else marks a frame), given as
// frames from the scan start in rising order.

// The last mark before `position`, and the first after it.
std::optional<std::int64_t> markBefore(std::span<const std::int64_t> marks, std::int64_t position);
std::optional<std::int64_t> markAfter(std::span<const std::int64_t> marks, std::int64_t position);

// The stretch `position` lies in: from the last mark at or before it (else the first frame) up
// to, not including, the first mark after it (else `frameCount`).
struct Stretch {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    bool operator==(const Stretch&) const = default;
};
Stretch stretchAround(std::span<const std::int64_t> marks, std::int64_t position, std::int64_t frameCount);

}  // namespace kestrin
