#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace kestrin {

// Creates `path` and writes `bytes` into it whole. Fails if anything exists at the path (a file,
// a folder, a link, even a dangling one), so no file is ever replaced; a file that this call
// created and could not finish is removed again. Returns the system's description of the error.
std::optional<std::string> writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace kestrin
