#pragma once

#include <filesystem>
#include <string>

namespace kestrin {

// An absolute local path as a file URL: "file://" and the path's bytes, each one that is not
// a letter, a digit, "-", ".", "_", "~" or "/" written as %XX. Escaping everything a URL
// reader might take for a delimiter keeps the URL readable by every reader.
std::string fileUrlOf(const std::filesystem::path& absolutePath);

}  // namespace kestrin
