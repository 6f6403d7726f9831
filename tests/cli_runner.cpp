/*
 * Runs the command-line tool through a shell and returns its stdout, stderr and exit code. Stdout
 * is read from a pipe, while stderr takes the way of a file in the caller's scratch folder, which
 * keeps the two apart.
 */
#include "cli_runner.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace kestrin::test {
namespace {

std::string quote(const std::string& s) {
    std::string q = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and opens
    // it again: a'b becomes 'a'\''b'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

CliResult runCli(const std::vector<std::string>& args, const TempDir& scratch, const std::string& prefix) {
    // The prefix goes to the shell unquoted, so it can hold shell syntax.
    std::string command = prefix + quote(KESTRIN_CLI_PATH);
    for (const auto& a : args) command += " " + quote(a);
    const auto errFile = scratch / "stderr.txt";
    command += " 2>" + quote(errFile.string()) + " </dev/null";
    CliResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) r.out.append(buf, n);
    const int status = ::pclose(pipe);
    // -1 tells death by a signal from any real exit code.
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream ss;
    ss << err.rdbuf();
    r.err = ss.str();
    return r;
}

}  // namespace kestrin::test
