#include "markerfile/exclusive_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "markerfile/whole_write.h"

namespace kestrin {
namespace {

Error systemError(int error) {
    return {error == EEXIST ? ErrorKind::Exists : ErrorKind::Io, std::error_code(error, std::generic_category()).message()};
}

// The file the bytes are written into before it is named; `hidden` is empty for a nameless one.
struct Staged {
    int fd = -1;
    std::string hidden;
};

// Short, so that it fits wherever the final name does.
std::string hiddenName() {
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        const auto t = static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::clock());
        for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(t >> (i * 5));
    }
    char name[32];
    std::snprintf(name, sizeof name, ".kestrin-%02x%02x%02x%02x%02x%02x.tmp", random[0], random[1], random[2],
                  random[3], random[4], random[5]);
    return name;
}

Result<Staged> stage(const PinnedFolder& folder, Staging staging) {
    if (staging == Staging::Unnamed) {
        const int fd = ::openat(folder.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) return Staged{fd, {}};
        // A file system without nameless files says so in several ways, and a removed folder
        // says "Operation not permitted": the named way gives the reason a user can act on.
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        Staged staged{-1, hiddenName()};
        staged.fd = ::openat(folder.fd(), staged.hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             0666);
        if (staged.fd >= 0) return staged;
        if (errno != EEXIST) return systemError(errno);
    }
    return systemError(EEXIST);
}

// linkat fails with EEXIST whatever is at the name, so nothing is ever replaced.
int giveName(const PinnedFolder& folder, const Staged& staged, const std::string& name) {
    if (!staged.hidden.empty()) {
        return ::linkat(folder.fd(), staged.hidden.c_str(), folder.fd(), name.c_str(), 0) == 0 ? 0 : errno;
    }
    // Naming a nameless file by its descriptor needs a privilege; through /proc it needs none.
    const std::string self = "/proc/self/fd/" + std::to_string(staged.fd);
    if (::linkat(AT_FDCWD, self.c_str(), folder.fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    return ::linkat(staged.fd, "", folder.fd(), name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

}  // namespace

Status writeNewFile(const PinnedFolder& folder, const std::string& name, std::span<const std::uint8_t> bytes,
                    Staging staging) {
    if (folder.holds(name)) return systemError(EEXIST);
    auto staged = stage(folder, staging);
    if (!staged) return staged.error();

    int error = writeAll(staged->fd, bytes);
    if (error == 0) error = flushToDisk(staged->fd);
    bool named = false;
    if (error == 0) {
        error = giveName(folder, *staged, name);
        named = error == 0;
    }
    if (::close(staged->fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (!staged->hidden.empty()) ::unlinkat(folder.fd(), staged->hidden.c_str(), 0);
    if (error != 0) {
        if (named) ::unlinkat(folder.fd(), name.c_str(), 0);
        return systemError(error);
    }
    return {};
}

Status writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    auto folder = PinnedFolder::open(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
    if (!folder) return Error{ErrorKind::Io, folder.error().detail};
    return writeNewFile(**folder, path.filename().string(), bytes);
}

}  // namespace kestrin
