/*
 * Loops over POSIX write and fsync that report failure as an errno value and leave the descriptor
 * open.
 */
#include "markerfile/whole_write.h"

#include <unistd.h>

#include <cerrno>

namespace kestrin {

int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            // Nothing was written, so `done` still stands.
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int flushToDisk(int fd) { return ::fsync(fd) != 0 && errno != EINVAL ? errno : 0; }

}  // namespace kestrin
