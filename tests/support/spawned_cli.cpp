/*
 * Forks and executes the program with a pipe on its output, so that a test can read while it runs
 * and collect the exit status afterwards.
 */
#include "support/spawned_cli.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrin::test {

Spawned::Spawned(const std::vector<std::string>& args, int pipeSize, bool bothStreams) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    // The kernel rounds the size up to a page at least, so a request for 1 byte still gives a
    // page.
    if (pipeSize > 0) ::fcntl(fds[1], F_SETPIPE_SZ, pipeSize);
    pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        if (bothStreams) {
            ::dup2(fds[1], STDERR_FILENO);
        } else {
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, STDERR_FILENO);
        }
        std::vector<char*> argv = {const_cast<char*>("kestrin-cli")};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(KESTRIN_CLI_PATH, argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent's write end had to be closed, or reads here would not report the end of the
    // output.
    out = fds[0];
}

bool Spawned::readUntil(std::string& got, const std::string& text) {
    char buf[512];
    while (got.find(text) == std::string::npos) {
        const ssize_t n = ::read(out, buf, sizeof buf);
        if (n <= 0) return false;
        got.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

int Spawned::finish(std::string& got) {
    // A NUL is not expected in the output, so this reads to its end and frees a program blocked on
    // a full pipe before waitpid waits for it.
    readUntil(got, std::string(1, '\0'));
    ::close(out);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kestrin::test
