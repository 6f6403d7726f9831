#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "markerfile/pinned_folder.h"
#include "report/error.h"

namespace kestrin {

// Where the bytes wait before they get their name.
enum class Staging {
    Unnamed,     // a nameless file (O_TMPFILE), or a hidden one where the file system has none
    HiddenName,  // a hidden file of a unique name, as on a file system without nameless files
};

// Writes `bytes` whole into a file of its own in `folder` and only then gives it `name`, with a
// link that never replaces anything: a name exists only with its whole content, whenever the
// program is stopped. Fails if anything exists at the name (a file, a folder, a link, even a
// dangling one; ErrorKind::Exists). Nothing of a failed write is left behind; a crash may leave
// a hidden ".kestrin-*.tmp" file, which blocks no name. The error's detail is the system's
// description.
Status writeNewFile(const PinnedFolder& folder, const std::string& name, std::span<const std::uint8_t> bytes,
                    Staging staging = Staging::Unnamed);

// The same into the folder that holds `path` now.
Status writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace kestrin
