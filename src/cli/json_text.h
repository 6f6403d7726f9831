#pragma once

#include <filesystem>
#include <string>

namespace kestrin::cli {

// `bytes` as text a JSON line can carry: UTF-8 as it is, what is not replaced by U+FFFD, one for
// each maximal subpart. For people; the lossless form of a path is its URL.
std::string jsonText(const std::string& bytes);

}  // namespace kestrin::cli
