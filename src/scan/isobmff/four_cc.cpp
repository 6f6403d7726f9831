/*
 * Unpacks a 32-bit box type into four characters, high byte first.
 */
#include "scan/isobmff/four_cc.h"

namespace kestrin::isobmff {

std::string fourCcText(std::uint32_t type) {
    std::string text(4, '?');
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>((type >> (24 - 8 * i)) & 0xFFu);
        // Bytes above 0x7F fail whether char is signed or not.
        if (c >= 0x20 && c <= 0x7E) text[static_cast<std::size_t>(i)] = c;
    }
    return text;
}

}  // namespace kestrin::isobmff
