/*
 * Turns a local path into a file URL by walking its bytes once, copying the kept ones and escaping
 * the rest.
 */
#include "controller/file_url.h"

#include <cstring>

namespace kestrin {

std::string fileUrlString(const std::filesystem::path& path, bool isFolder) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr const char* kKept = "-._~!$&'()*+,;=:@/";
    const std::string raw = path.string();
    std::string out = "file://";
    for (const char ch : raw) {
        // Unsigned, so that bytes from 0x80 up don't index kHex with a negative number.
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            (b != 0 && std::strchr(kKept, b) != nullptr)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // High half first: a space, 0x20, becomes %20.
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0xF]);
        }
    }
    if (isFolder && (out.empty() || out.back() != '/')) out.push_back('/');
    return out;
}

}  // namespace kestrin
