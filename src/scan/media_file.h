#pragma once

#include <cstdint>
#include <filesystem>

#include "report/error.h"
#include "scan/file_identity.h"

namespace kestrin {

// A video file open for reading. Opening never waits: the path is opened without blocking and
// the descriptor's own type decides, so a pipe, a device, a socket or a folder is refused with
// its reason however the path changed since anything else looked at it. Everything the media
// layer reads of the file goes through this descriptor.
class MediaFile {
public:
    // NotFound or NotReadable with the system's reason when the path cannot be opened;
    // NotRegularFile, the detail saying what it is instead, for anything but a regular file.
    static Result<MediaFile> open(const std::filesystem::path& path);

    MediaFile(MediaFile&& other) noexcept;
    MediaFile& operator=(MediaFile&& other) noexcept;
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;
    ~MediaFile();

    int descriptor() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    // As it was when opened.
    std::uint64_t size() const { return static_cast<std::uint64_t>(identity_.size); }
    const FileIdentity& identity() const { return identity_; }

private:
    MediaFile(int fd, std::filesystem::path path, FileIdentity identity);
    int fd_ = -1;
    std::filesystem::path path_;
    FileIdentity identity_;
};

}  // namespace kestrin
