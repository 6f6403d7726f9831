/*
 * Both runCli forms give runCommand the start of a shell command; it adds the quoted arguments,
 * reads standard output through a pipe and takes standard error from a file in the scratch folder.
 */
#include "support/cli_runner.h"

#include <sys/wait.h>

#include <cstdio>

#include "support/shell.h"

namespace kestrin::test {

namespace {

CliResult runCommand(std::string command, const std::vector<std::string>& args, const TempDir& scratch) {
    for (const auto& a : args) command += " " + shellQuote(a);
    const auto errFile = scratch / "stderr.txt";
    command += " 2>" + shellQuote(errFile.string()) + " </dev/null";
    CliResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    // The pipe is emptied before pclose, which waits for the command and would hang if that were
    // still blocked on a full pipe.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int status = ::pclose(pipe);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readFile(errFile);
    return r;
}

}  // namespace

CliResult runCli(const std::vector<std::string>& args, const TempDir& scratch, const std::string& prefix) {
    // The prefix goes in unquoted, so it must end in its own space.
    return runCommand(prefix + shellQuote(KESTRIN_CLI_PATH), args, scratch);
}

CliResult runCli(const std::vector<std::string>& args, const TempDir& scratch, const OtherUser& user) {
    return runCommand(user.command(), args, scratch);
}

}  // namespace kestrin::test
