#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "report/error.h"

namespace kestrin {

// Creates `path` and writes `bytes` into it whole. Fails if anything exists at the path (a file,
// a folder, a link, even a dangling one; ErrorKind::Exists), so no file is ever replaced; a file
// that this call created and could not finish is removed again. The error's detail is the
// system's description.
Status writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace kestrin
