#pragma once

#include <cstdint>
#include <span>

namespace kestrin {

// Every byte to `fd`, through interrupted and short writes: 0, or the errno of the failure.
int writeAll(int fd, std::span<const std::uint8_t> bytes);

// The file's bytes on the disk: 0, or the errno. A full disk or a lost network share may only
// show here; a file system that cannot flush (EINVAL) is no failure.
int flushToDisk(int fd);

}  // namespace kestrin
