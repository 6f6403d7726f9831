// Preloaded into kestrin-cli by tests: every folder acts like one on a file system without
// nameless files (many network shares), so files are staged under hidden names; and with
// KESTRIN_TEST_SIGNAL_WHILE_STAGING="N SIG" the program sends itself SIG while it flushes the
// N-th staged file, the moment a hang-up would leave that file behind.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMostFds = 4096;
std::atomic<bool> staged[kMostFds];
std::atomic<int> flushes{0};

bool isStaged(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return std::strncmp(slash ? slash + 1 : path, ".kestrin-", 9) == 0;
}

using OpenAt = int (*)(int, const char*, int, ...);

int openStaged(const char* symbol, int dirfd, const char* path, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, symbol));
    const int fd = real(dirfd, path, flags, mode);
    if (fd >= 0 && fd < kMostFds) staged[fd].store(isStaged(path));
    return fd;
}

mode_t modeOf(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openStaged("openat", dirfd, path, flags, mode);
}

extern "C" int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openStaged("openat64", dirfd, path, flags, mode);
}

extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (fd >= 0 && fd < kMostFds && staged[fd].load()) {
        int at = 0, sig = 0;
        if (const char* when = std::getenv("KESTRIN_TEST_SIGNAL_WHILE_STAGING")) {
            at = std::atoi(when);
            if (const char* space = std::strchr(when, ' ')) sig = std::atoi(space + 1);
        }
        if (at > 0 && ++flushes == at) {
            ::kill(::getpid(), sig);
            // Time for the signal to be taken while the file is still staged.
            ::usleep(100 * 1000);
        }
    }
    return real(fd);
}
