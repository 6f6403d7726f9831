#pragma once

#include <string>
#include <vector>

namespace kestrin::cli {

// `kestrin-cli tempo FILE.csv ...`: the tempos at which the markers of a cut list that Kestrin
// wrote (--also csv) fall on the beat, best first. `args` are the words after "tempo". Returns
// the exit status.
int tempoCommand(const std::vector<std::string>& args);

std::string tempoCommandUsageText();

}  // namespace kestrin::cli
