#pragma once

#include <string>
#include <vector>

namespace kestrin::cli {

// `kestrin-cli conform OLD NEW --midi CUE.mid ...`: compares NEW with OLD as `compare` does and
// writes CUE.mid re-timed to NEW as NAME.mid. `args` are the words after "conform". Returns the
// exit status.
int conformCommand(const std::vector<std::string>& args);

std::string conformUsageText();

}  // namespace kestrin::cli
