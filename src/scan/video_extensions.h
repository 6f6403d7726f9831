#pragma once

#include <string>
#include <vector>

namespace kestrin {

// The file name endings of video files the media layer can open, lower case without the dot,
// for a file panel to offer first: those of the common video containers that FFmpeg's demuxers
// claim. Loads FFmpeg's libraries when first asked.
std::vector<std::string> videoFileExtensions();

}  // namespace kestrin
