/*
 * Peels seven-bit groups off the low end of a number, then writes them out in reverse order.
 */
#include "markerfile/delta_encoding.h"

#include <algorithm>

namespace kestrin {

std::vector<std::uint8_t> formatter(std::int64_t n) {
    auto value = static_cast<std::uint32_t>(std::clamp<std::int64_t>(n, 0, kMaxDelta));
    std::uint8_t groups[4];
    int count = 0;
    // The body runs once even for 0, giving one zero byte. 200 splits into 0x48 and 0x01 and
    // leaves as 0x81 0x48.
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(static_cast<std::uint8_t>(groups[i] | (i > 0 ? 0x80 : 0x00)));
    }
    return out;
}

}  // namespace kestrin
