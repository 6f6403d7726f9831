#pragma once

#include <string>

namespace kestrin {

// What a timecode field makes of its text before reading it as digits: every ":" and ";" taken
// out, then only the last eight characters kept, so digits typed at the end push in from the right.
std::string typedTimecodeDigits(const std::string& text);

}  // namespace kestrin
