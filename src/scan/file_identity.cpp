/*
 * Reduces a file's stat record to the few values that tell whether it has changed.
 */
#include "scan/file_identity.h"

#include <sys/stat.h>

namespace kestrin {

std::optional<FileIdentity> identify(const std::filesystem::path& file) {
    struct stat info {};
    // Follows symbolic links, so the identity is the target's; any failure gives nothing.
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    return identityOf(info);
}

FileIdentity identityOf(const struct stat& info) {
    // Seconds and nanoseconds become one count: 5 s and 7 ns give 5000000007.
    return FileIdentity{info.st_dev, info.st_ino, info.st_size,
                        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace kestrin
