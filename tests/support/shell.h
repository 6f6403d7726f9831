#pragma once

#include <filesystem>
#include <string>

namespace kestrin::test {

struct CommandOutput {
    int status = -1;   // the exit status, -1 when it did not exit
    std::string text;  // standard output and standard error together
};

// Runs a shell command and collects what it prints.
CommandOutput capture(const std::string& command);

// Runs a shell command; on failure records a test failure with its output and returns false, so
// callers write ASSERT_TRUE(run(...)).
[[nodiscard]] bool run(const std::string& command);

// `s` as one word for the shell, whatever it holds.
std::string shellQuote(const std::string& s);

// The whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& file);

}  // namespace kestrin::test
