/*
 * Holds a directory descriptor and answers questions about the folder through it, so the answers
 * follow the folder itself and not whatever its path leads to later. open is the one way to get an
 * object; the descriptor then lives as long as the object does. The name checks look at the moment
 * of the call and reserve nothing.
 */
#include "markerfile/pinned_folder.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kestrin {
namespace {

std::string systemMessage(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

Result<std::shared_ptr<const PinnedFolder>> PinnedFolder::open(const std::filesystem::path& path) {
    // O_PATH needs no read permission on the folder, only the right to pass through its parents.
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        const ErrorKind kind = error == ENOENT ? ErrorKind::NotFound
                               : error == ENOTDIR ? ErrorKind::NotRegularFile
                                                  : ErrorKind::NotReadable;
        return Error{kind, systemMessage(error)};
    }
    // The private constructor rules out make_shared. From here the object owns fd, which is closed
    // when the last shared_ptr goes.
    return std::shared_ptr<const PinnedFolder>(new PinnedFolder(fd, path));
}

PinnedFolder::~PinnedFolder() { ::close(fd_); }

std::filesystem::path PinnedFolder::currentPath() const {
    char buf[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd_);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf);
    // readlink adds no terminating zero and cuts a long path without an error, so a full buffer
    // counts as failure and the path first chosen is given.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf || buf[0] != '/') return chosen_;
    return std::filesystem::path(std::string(buf, static_cast<std::size_t>(n)));
}

Status PinnedFolder::checkWritable() const {
    // As the effective user, the one that creates the file.
    if (::faccessat(fd_, ".", W_OK | X_OK, AT_EACCESS) != 0) return Error{ErrorKind::Io, systemMessage(errno)};
    return {};
}

std::size_t PinnedFolder::longestName() const {
    const long most = ::fpathconf(fd_, _PC_NAME_MAX);
    // fpathconf gives -1 both on failure and when there is no limit; NAME_MAX stands in for
    // either.
    return most > 0 ? static_cast<std::size_t>(most) : NAME_MAX;
}

Status PinnedFolder::nameIsFree(const std::string& name) const {
    struct stat info {};
    if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return Error{ErrorKind::Exists, systemMessage(EEXIST)};
    // Only ENOENT shows the name to be free; another failure is reported here, where holds would
    // answer false.
    if (errno == ENOENT) return {};
    return Error{ErrorKind::Io, systemMessage(errno)};
}

bool PinnedFolder::sameFolderAs(const PinnedFolder& other) const {
    struct stat mine {}, theirs {};
    // Device and inode together identify a folder. If either fstat fails the answer is false, so
    // false can also mean unknown.
    return ::fstat(fd_, &mine) == 0 && ::fstat(other.fd_, &theirs) == 0 && mine.st_dev == theirs.st_dev &&
           mine.st_ino == theirs.st_ino;
}

bool PinnedFolder::holds(const std::string& name) const {
    struct stat info {};
    return ::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace kestrin
