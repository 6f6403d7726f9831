#pragma once

#include <filesystem>
#include <string>

namespace kestrin {

// A local path as a file URL's absolute string, as the console shows chosen files:
// "file://" and the path with everything but letters, digits and -._~!$&'()*+,;=:@/
// percent-escaped byte by byte. Folders end in "/".
std::string fileUrlString(const std::filesystem::path& path, bool isFolder);

}  // namespace kestrin
