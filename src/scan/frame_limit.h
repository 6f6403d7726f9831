#pragma once

#include <cstdint>
#include <string>

namespace kestrin {

// The most frames a video can have: a day at 120 fps, the highest rate anything is shot at for
// picture to be cut to. A table or a stream claiming more is damage or a lie, refused before
// anything is made for it (a day of samples costs some 30 bytes each while it is measured, so
// this bounds what a probe can take at about a third of a gigabyte per table).
inline constexpr std::uint64_t kMaxFrames = std::uint64_t{24} * 3600 * 120;  // 10,368,000

// The reason given for such a claim: "<what> claims <count> <things>, more than ...".
inline std::string moreThanADay(const std::string& what, std::uint64_t count, const char* things) {
    return what + " claims " + std::to_string(count) + " " + things +
           ", more than 24 hours at 120 frames a second can have";
}

}  // namespace kestrin
