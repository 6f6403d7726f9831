#pragma once

#include <cstdio>
#include <string>

namespace kestrin {

// A console line from one of the messages' printf patterns, however long the paths and names in
// it: measured first, so nothing is cut off.
template <typename... Args>
std::string formatted(const char* pattern, Args... args) {
    const int size = std::snprintf(nullptr, 0, pattern, args...);
    if (size <= 0) return {};
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), pattern, args...);
    out.resize(static_cast<std::size_t>(size));
    return out;
}

}  // namespace kestrin
