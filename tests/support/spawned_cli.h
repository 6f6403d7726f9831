#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kestrin::test {

// kestrin-cli started with its standard output on a pipe the test reads (standard error too when
// `bothStreams`, else to /dev/null); `pipeSize` makes the pipe that small, so that the program
// blocks on its output once the pipe is full.
struct Spawned {
    pid_t pid = -1;
    int out = -1;

    explicit Spawned(const std::vector<std::string>& args, int pipeSize = 0, bool bothStreams = false);
    // Reads until `text` has appeared (true) or the output ends (false).
    bool readUntil(std::string& got, const std::string& text);
    // Reads the rest; the exit status, or -1 when a signal ended the program.
    int finish(std::string& got);
};

}  // namespace kestrin::test
