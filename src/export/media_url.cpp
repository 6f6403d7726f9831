/*
 * Percent-encodes a path byte by byte, so a multi-byte character becomes several escapes.
 */
#include "export/media_url.h"

namespace kestrin {

std::string fileUrlOf(const std::filesystem::path& absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char ch : absolutePath.string()) {
        // Unsigned, because a negative char would index outside kHex below; byte 0xC3 gives %C3
        // and a space gives %20.
        const auto b = static_cast<unsigned char>(ch);
        const bool kept = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
                          b == '.' || b == '_' || b == '~' || b == '/';
        if (kept) {
            url.push_back(ch);
        } else {
            url.push_back('%');
            url.push_back(kHex[b >> 4]);
            url.push_back(kHex[b & 0xF]);
        }
    }
    return url;
}

}  // namespace kestrin
