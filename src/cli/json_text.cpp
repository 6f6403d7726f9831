#include "cli/json_text.h"

namespace kestrin::cli {
namespace {

// How many bytes at `at` form a valid UTF-8 sequence (no overlong form, no surrogate, nothing
// past U+10FFFF), or, when they do not, how many start one and so go under one U+FFFD (at least
// one: Unicode's maximal subpart).
struct Sequence {
    std::size_t length;
    bool valid;
};

Sequence sequenceAt(const std::string& s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(at);
    if (b < 0x80) return {1, true};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return {1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const bool fits = at + i < s.size() && byte(at + i) >= (i == 1 ? low : 0x80) && byte(at + i) <= (i == 1 ? high : 0xBF);
        if (!fits) return {i, false};
    }
    return {length, true};
}

}  // namespace

std::string jsonText(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const Sequence sequence = sequenceAt(bytes, at);
        if (sequence.valid) {
            out.append(bytes, at, sequence.length);
        } else {
            out += "\xEF\xBF\xBD";
        }
        at += sequence.length;
    }
    return out;
}

}  // namespace kestrin::cli
