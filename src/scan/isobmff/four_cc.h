#pragma once

#include <cstdint>
#include <string>

namespace kestrin::isobmff {

// Box types compared as the big-endian integer they are stored as.
constexpr std::uint32_t fourCc(const char (&name)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}

// Real box types are four printable ASCII characters; anything else is not a box header.
constexpr bool isPrintableFourCc(std::uint32_t type) {
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t c = (type >> shift) & 0xFFu;
        if (c < 0x20u || c > 0x7Eu) return false;
    }
    return true;
}

// For messages: the type as text, with '?' for bytes that would garble the log.
std::string fourCcText(std::uint32_t type);

}  // namespace kestrin::isobmff
