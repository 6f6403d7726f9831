#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/option_table.h"
#include "controller/job.h"

namespace kestrin {
class RootController;
}

namespace kestrin::cli {

struct CompareOptions {
    std::string oldVideo, newVideo, folder, name;
    std::optional<std::size_t> rateRow;
    std::string session = "00:00:00:00";
    std::string videoStart = "00:00:00:00";
    bool videoStartFromFile = false;
    MarkerNames markerNames = MarkerNames::Plain;
};

struct ParsedCompare {
    enum class Action { Run, Help, UsageError } action = Action::Run;
    CompareOptions options;
    std::string error;
};

// The options of a comparison, taken into `o`.
OptionTable compareOptions(CompareOptions& o);
// OLD, NEW and the comparison's options, with `more` of a command that builds on it (placed
// before --help) and the names of those it cannot do without.
ParsedCompare parseCompare(const std::vector<std::string>& args, const OptionTable& more = {},
                           const std::vector<std::string>& required = {});

// Sets a controller up as the options say with NEW chosen, has `start` begin the comparison
// against OLD, and runs until it ends; interrupts abort. Returns the exit status.
using StartComparison = std::function<void(RootController&, const std::filesystem::path& oldVideo)>;
int runCompare(const CompareOptions& options, const StartComparison& start);

// `kestrin-cli compare OLD NEW ...`: the window's "Compare with an earlier version…", with NEW
// as the chosen video. `args` are the words after "compare". Returns the exit status.
int compareCommand(const std::vector<std::string>& args);

std::string compareUsageText();

}  // namespace kestrin::cli
