/*
 * Each C entry point defined here first gives its path to waitIfHeld, then forwards its arguments
 * to the next definition dlsym finds and returns that result. One folder name decides which calls
 * wait: hold sets it, release empties it and wakes the waiters. The name, the set of asking
 * threads and the count are shared by all threads under one mutex. A test calls hold, provokes the
 * file access, reads askedFrom and callsHeld, then calls release.
 */
#include "stalled_file_system.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>

namespace kestrin::test::stalled {
namespace {

std::mutex lock;
std::condition_variable woken;
std::string heldFolder;  // empty: nothing held
std::set<std::thread::id> askers;
// Calls that matched since the last hold, not calls waiting now: nothing counts it down when a
// wait ends.
int held = 0;

// Waits while `path` lies in the held folder; ten seconds at most, so a test that forgets to
// release cannot hang for ever.
void waitIfHeld(const char* path) {
    if (!path) return;
    std::unique_lock guard(lock);
    // The emptiness test must come first: strncmp over zero characters reports a match, so every
    // path would be recorded. With "/tmp/m" held, the first 6 characters of "/tmp/m/a.mp4" match
    // and the call waits.
    if (heldFolder.empty() || std::strncmp(path, heldFolder.c_str(), heldFolder.size()) != 0) return;
    askers.insert(std::this_thread::get_id());
    ++held;
    // The wait gives up the mutex, so release and the two queries can run while calls are held.
    // After a timeout the call goes on to the real function.
    woken.wait_for(guard, std::chrono::seconds(10), [] { return heldFolder.empty(); });
}

template <typename F>
F next(const char* name) {
    // RTLD_NEXT searches the objects after this one; a plain lookup could find the wrapper itself
    // and recurse.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

void hold(const std::string& folder) {
    std::lock_guard guard(lock);
    heldFolder = folder;
    // Each hold starts its record afresh; release leaves it, so it can still be read afterwards.
    askers.clear();
    held = 0;
}

void release() {
    {
        std::lock_guard guard(lock);
        heldFolder.clear();
    }
    // Several threads may be waiting, so all are woken. A second release finds the name already
    // empty and changes nothing.
    woken.notify_all();
}

bool askedFrom(std::thread::id thread) {
    std::lock_guard guard(lock);
    return askers.contains(thread);
}

int callsHeld() {
    std::lock_guard guard(lock);
    return held;
}

}  // namespace kestrin::test::stalled

using kestrin::test::stalled::waitIfHeld;

// The C library's entry points Qt, the standard library and FFmpeg reach a path through.
extern "C" {

int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* out) {
    waitIfHeld(path);
    // A function's static is initialised once, even with threads racing, so the lookup happens on
    // the first call only.
    static auto real = kestrin::test::stalled::next<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    return real(dirfd, path, flags, mask, out);
}

int stat(const char* path, struct stat* out) {
    waitIfHeld(path);
    static auto real = kestrin::test::stalled::next<int (*)(const char*, struct stat*)>("stat");
    return real(path, out);
}

int stat64(const char* path, struct stat64* out) {
    waitIfHeld(path);
    static auto real = kestrin::test::stalled::next<int (*)(const char*, struct stat64*)>("stat64");
    return real(path, out);
}

int lstat(const char* path, struct stat* out) {
    waitIfHeld(path);
    static auto real = kestrin::test::stalled::next<int (*)(const char*, struct stat*)>("lstat");
    return real(path, out);
}

int lstat64(const char* path, struct stat64* out) {
    waitIfHeld(path);
    static auto real = kestrin::test::stalled::next<int (*)(const char*, struct stat64*)>("lstat64");
    return real(path, out);
}

int fstatat(int dirfd, const char* path, struct stat* out, int flags) {
    // The path is compared as passed; dirfd plays no part in the match.
    waitIfHeld(path);
    static auto real = kestrin::test::stalled::next<int (*)(int, const char*, struct stat*, int)>("fstatat");
    return real(dirfd, path, out, flags);
}

int fstatat64(int dirfd, const char* path, struct stat64* out, int flags) {
    waitIfHeld(path);
    static auto real = kestrin::test::stalled::next<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
    return real(dirfd, path, out, flags);
}

int access(const char* path, int mode) {
    waitIfHeld(path);
    static auto real = kestrin::test::stalled::next<int (*)(const char*, int)>("access");
    return real(path, mode);
}

int open(const char* path, int flags, ...) {
    waitIfHeld(path);
    // Stays 0 when the caller's flags bring no mode argument.
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    static auto real = kestrin::test::stalled::next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    waitIfHeld(path);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    static auto real = kestrin::test::stalled::next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    waitIfHeld(path);
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    static auto real = kestrin::test::stalled::next<int (*)(int, const char*, int, ...)>("openat");
    return real(dirfd, path, flags, mode);
}

}  // extern "C"
