#pragma once

#include <cstdint>

namespace kestrin {

// A time stamp or duration: `value` units of 1/`timescale` second.
struct MediaTime {
    std::int64_t value = 0;
    std::int32_t timescale = 0;

    bool operator==(const MediaTime&) const = default;
};

}  // namespace kestrin
