#include "scan/media_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace kestrin {
namespace {

std::string describe(int error) { return std::error_code(error, std::generic_category()).message(); }

// What the console says after "No video track could be read from this file." for a path that
// names no regular file.
const char* notRegularReason(mode_t mode) {
    if (S_ISDIR(mode)) return "The file is a folder.";
    if (S_ISFIFO(mode)) return "The file is a named pipe, not a regular file.";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "The file is a device, not a regular file.";
    if (S_ISSOCK(mode)) return "The file is a socket, not a regular file.";
    return "The file is not a regular file.";
}

Error openFailure(const std::filesystem::path& path, int error) {
    if (error == ENOENT || error == ENOTDIR) return {ErrorKind::NotFound, describe(error)};
    // A socket cannot be opened at all; stat says what it is, and waits for nothing either.
    struct stat info {};
    if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return {ErrorKind::NotRegularFile, notRegularReason(info.st_mode)};
    }
    return {ErrorKind::NotReadable, describe(error)};
}

}  // namespace

Result<MediaFile> MediaFile::open(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a pipe waits for a writer and some devices wait for a carrier.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return openFailure(path, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return Error{ErrorKind::NotReadable, describe(error)};
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error{ErrorKind::NotRegularFile, notRegularReason(info.st_mode)};
    }
    // A regular file never blocks the way a pipe does, but reads should wait for the disk, not fail.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        return Error{ErrorKind::NotReadable, describe(error)};
    }
    return MediaFile(fd, path, identityOf(info));
}

MediaFile::MediaFile(int fd, std::filesystem::path path, FileIdentity identity)
    : fd_(fd), path_(std::move(path)), identity_(identity) {}

MediaFile::MediaFile(MediaFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), identity_(other.identity_) {}

MediaFile& MediaFile::operator=(MediaFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        identity_ = other.identity_;
    }
    return *this;
}

MediaFile::~MediaFile() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace kestrin
