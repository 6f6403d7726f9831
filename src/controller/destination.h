#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "controller/job.h"
#include "markerfile/pinned_folder.h"

namespace kestrin {

// The marker file's name as typed, less one trailing ".mid" in any case, which is added anyway.
std::string markerBaseName(const std::string& typed);

// Why a name cannot be a marker file's name, as the console says it; nothing when it can.
std::optional<std::string> nameRefusal(const std::string& baseName);

// The folder pinned for the run, or the console's refusal: the folder is not there, not a folder
// or not writable, the name does not fit its file system or is taken. All of it is known before
// the scan starts, so an hour of decoding never ends in a file that cannot be written.
struct Destination {
    std::shared_ptr<const PinnedFolder> folder;
    std::string refusal;
};
// The exports the job writes beside the marker file take their names too.
Destination pinDestination(const std::filesystem::path& folder, const std::string& baseName,
                           const ExportChoice& exports = {});

}  // namespace kestrin
