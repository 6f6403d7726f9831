/*
 * Runs shell commands through popen and reads whole files for the other test helpers. run is built
 * on capture and turns a nonzero status into a test failure.
 */
#include "support/shell.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace kestrin::test {

CommandOutput capture(const std::string& command) {
    CommandOutput out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.text.append(buffer, n);
    const int status = ::pclose(pipe);
    // A shell ended by a signal has no exit code, so it gives -1, like one that could not be
    // started.
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

bool run(const std::string& command) {
    const CommandOutput out = capture(command);
    if (out.status == 0) return true;
    ADD_FAILURE() << "command failed (" << out.status << "): " << command << "\n" << out.text;
    return false;
}

std::string shellQuote(const std::string& s) {
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the word, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kestrin::test
