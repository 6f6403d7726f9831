#pragma once

#include <cstdint>

namespace kestrin {

// A picture event the music should meet: a frame counted from the session start at the
// session's rate. Frames of every rate, 29.97 drop-frame included, follow each other at equal
// steps of real time; only drop-frame labels skip, so a frame count is a time.
struct Hit {
    std::int64_t frame = 0;
    bool important = false;
};

}  // namespace kestrin
