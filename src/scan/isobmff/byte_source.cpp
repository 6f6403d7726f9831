/*
 * Checks each range against the source's size in readAt, then lets fill copy from memory or loop
 * over pread. The count of bytes read grows only after fill has succeeded. A failure leaves its
 * reason in failure_, and `out` may then be partly filled.
 */
#include "scan/isobmff/byte_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace kestrin::isobmff {
namespace {

std::string describe(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace

bool ByteSource::readAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    // Subtracting rather than adding keeps a huge offset from wrapping: offset 90 in a source of
    // 100 leaves room for 10 bytes.
    if (offset > size_ || out.size() > size_ - offset) {
        failure_ = "read past the end of the file";
        return false;
    }
    if (!fill(offset, out)) return false;
    bytesRead_ += out.size();
    return true;
}

bool MemorySource::fill(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
}

bool FileSource::fill(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const std::uint64_t at = offset + done;
        if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
            setFailure("offset beyond what the system can seek to");
            return false;
        }
        // pread may return less than asked, so the loop goes on from `done`. It does not move the
        // descriptor's file position.
        const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(at));
        if (n < 0) {
            if (errno == EINTR) continue;
            setFailure(describe(errno));
            return false;
        }
        if (n == 0) {
            // The size came from fstat: the file got shorter while we read it.
            setFailure("the file shrank while it was read");
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace kestrin::isobmff
