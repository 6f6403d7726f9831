#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "report/error.h"

namespace kestrin {

// Writes `bytes` as the whole content of `file`, in place of what it held: written into a hidden
// file of its own in the same folder, flushed to the disk, renamed over the name and the folder
// flushed, so the name holds the old content or the new, whole, whenever the program is stopped.
// A failed write leaves the old file and nothing else; a kill may leave the hidden
// ".NAME.xxxxxxxx" file behind, which removeStagedLeftovers takes. The error's detail is the
// system's description.
Status replaceFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

// Removes what killed writes of `file` left behind: the hidden files replaceFile stages it in.
void removeStagedLeftovers(const std::filesystem::path& file);

// Tests only: when set, called once half of the bytes are written and not yet flushed, so a test
// can stop the write there.
extern void (*replaceFileHalfWritten)();

}  // namespace kestrin
