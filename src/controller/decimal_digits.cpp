/*
 * Reads text as decimal digits of many scripts. Both public functions walk it the same way: decode
 * takes one UTF-8 character and advances the index, then digitValue looks it up in a table of
 * zeros. The walk ends at the first character that is malformed or no digit. Digits of different
 * scripts may mix in one number.
 */
#include "controller/decimal_digits.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kestrin {
namespace {

// The zero of every run of ten decimal digits in Unicode 14.0; the other nine follow it.
constexpr std::array<char32_t, 66> kDigitZeros = {
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,   0xC66,
    0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,
    0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,
    0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0,
    0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60,
    0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0,
};

// Finds the last zero not above `c`, which needs the table in rising order. 0x665 lands on 0x660
// and gives 5; 0x41 lands on 0x30, is 17 past it and gives nothing.
std::optional<int> digitValue(char32_t c) {
    auto it = std::upper_bound(kDigitZeros.begin(), kDigitZeros.end(), c);
    if (it == kDigitZeros.begin()) return std::nullopt;
    const char32_t zero = *--it;
    if (c - zero < 10) return static_cast<int>(c - zero);
    return std::nullopt;
}

// Decodes one UTF-8 character at `i`, advancing it; nothing for a malformed sequence.
std::optional<char32_t> decode(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // Length 0 marks a byte that cannot lead a sequence, such as a continuation byte.
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) return std::nullopt;
    char32_t c = length == 1 ? b0 : b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past Unicode's end: 0xC0 0xB0 would spell 0x30
    // in two bytes, below the 0x80 that length requires.
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += static_cast<std::size_t>(length);
    return c;
}

}  // namespace

bool onlyDecimalDigits(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = decode(utf8, i);
        if (!c || !digitValue(*c)) return false;
    }
    return true;
}

std::optional<std::int32_t> decimalValue(std::string_view utf8) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = decode(utf8, i);
        const auto d = c ? digitValue(*c) : std::nullopt;
        if (!d) return std::nullopt;
        // Capping at each digit keeps the 64-bit product from overflowing, however long the text.
        // An empty text gives 0.
        value = std::min(kMax, value * 10 + *d);
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace kestrin
