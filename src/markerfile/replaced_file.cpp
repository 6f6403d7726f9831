/*
 * Replaces a file's content by writing a hidden staged file beside it, flushing that to disk and
 * renaming it over the old one. Until the rename the old file is untouched, and a failure before
 * it removes the staged file. A process stopped midway leaves the staged file behind;
 * removeStagedLeftovers finds such files by their name pattern, and replaceFile does not call it.
 */
#include "markerfile/replaced_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

#include "markerfile/whole_write.h"

namespace kestrin {

// Called, when set, with the first half written and the old file still in place.
void (*replaceFileHalfWritten)() = nullptr;

namespace {

Error systemError(int error) { return {ErrorKind::Io, std::error_code(error, std::generic_category()).message()}; }

// Four random bytes at two hex digits each. It must match the suffix createStaged prints, or
// leftovers are no longer recognised.
constexpr int kSuffixDigits = 8;

// Made with the mode a new file gets, as the file it replaces was; the name is the file's own, so
// the user can tell whose it is.
int createStaged(const std::filesystem::path& folder, const std::filesystem::path& file, std::string& staged) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[4] = {};
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            // The attempt number is mixed in so that a retry gets another name even if the clock
            // has not moved on.
            const auto t = static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::clock()) ^
                           static_cast<unsigned long>(attempt) * 2654435761ul;
            for (std::size_t i = 0; i < sizeof random; ++i) random[i] = static_cast<unsigned char>(t >> (i * 8));
        }
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%02x%02x%02x%02x", random[0], random[1], random[2], random[3]);
        // The staged file sits in the target's own folder because rename cannot cross file
        // systems.
        staged = (folder / ("." + file.filename().string() + suffix)).string();
        const int fd = ::open(staged.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        // Only a taken name is worth another try; for other failures errno is left for the caller
        // to read.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

// For "a.mid" this matches names such as ".a.mid.0f3c9a12". A staged file still being written
// matches too, so call it only while no replaceFile on the same file is under way: its rename
// would fail.
void removeStagedLeftovers(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const std::string prefix = "." + file.filename().string() + ".";
    std::error_code ec;
    // With ec given, a folder that cannot be opened yields an empty range and nothing is removed.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + kSuffixDigits || !name.starts_with(prefix)) continue;
        if (name.find_first_not_of("0123456789abcdef", prefix.size()) != std::string::npos) continue;
        std::error_code unused;
        if (entry.is_regular_file(unused)) std::filesystem::remove(entry.path(), unused);
    }
}

Status replaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::string staged;
    const int fd = createStaged(folder, file, staged);
    if (fd < 0) return systemError(errno);
    // Takes the error code by value, since close and unlink may change errno.
    const auto fail = [&](int error) -> Status {
        ::close(fd);
        ::unlink(staged.c_str());
        return systemError(error);
    };
    // An odd size puts the extra byte in the second part: 5 bytes are written as 2 and 3.
    const std::size_t half = bytes.size() / 2;
    if (const int e = writeAll(fd, bytes.first(half))) return fail(e);
    if (replaceFileHalfWritten) replaceFileHalfWritten();
    if (const int e = writeAll(fd, bytes.subspan(half))) return fail(e);
    // The content must reach the disk before the rename, or a power loss could leave the final
    // name on an incomplete file.
    if (const int e = flushToDisk(fd)) return fail(e);
    // fail is not used from here on, because it would close the descriptor a second time.
    if (::close(fd) != 0) {
        const int e = errno;
        ::unlink(staged.c_str());
        return systemError(e);
    }
    if (::rename(staged.c_str(), file.c_str()) != 0) {
        const int e = errno;
        ::unlink(staged.c_str());
        return systemError(e);
    }
    // The rename is only on the disk once the folder is.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so an error from here on means that the rename may not
    // survive a crash, not that the old content was kept.
    if (dir < 0) return systemError(errno);
    const int e = flushToDisk(dir);
    ::close(dir);
    if (e != 0) return systemError(e);
    return {};
}

}  // namespace kestrin
