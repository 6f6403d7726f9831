#pragma once

#include <string>
#include <vector>

#include "support/other_user.h"
#include "support/temp_dir.h"

namespace kestrin::test {

struct CliResult {
    int exit = -1;
    std::string out, err;
};

// Runs kestrin-cli with `args`; `prefix` goes in front of it (to run it as another user, say).
CliResult runCli(const std::vector<std::string>& args, const TempDir& scratch, const std::string& prefix = "");
// Runs it as `user` runs it.
CliResult runCli(const std::vector<std::string>& args, const TempDir& scratch, const OtherUser& user);

}  // namespace kestrin::test
