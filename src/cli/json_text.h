#pragma once

#include <filesystem>
#include <string>

namespace kestrin::cli {

// `bytes` as text a JSON line can carry: UTF-8 as it is, every byte that is not part of a valid
// UTF-8 sequence replaced by U+FFFD. For people; the lossless form of a path is its URL.
std::string jsonText(const std::string& bytes);

}  // namespace kestrin::cli
