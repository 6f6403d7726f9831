#pragma once

#include <string>
#include <vector>

namespace kestrin::cli {

// `kestrin-cli compare OLD NEW ...`: the window's "Compare with an earlier version…", with NEW
// as the chosen video. `args` are the words after "compare". Returns the exit status.
int compareCommand(const std::vector<std::string>& args);

std::string compareUsageText();

}  // namespace kestrin::cli
