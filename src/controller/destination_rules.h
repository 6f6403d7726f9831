#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "controller/job.h"

namespace kestrin {

// The rules for where the marker file goes, each giving the console message of the rule broken
// or nothing. A run request takes them in its order, the sensitivity's tests between the name's
// and the folder's contents; a review's write takes them together.

// An empty name, or one that would lead the write out of the chosen folder.
std::optional<std::string> nameRefusal(const std::string& name);

// Anything at all at the path takes the name: a file of any kind, readable or not, a folder, even
// a link that leads nowhere; the same for every export the job writes beside it.
std::optional<std::string> takenRefusal(const std::filesystem::path& folder, const std::string& name,
                                        const ExportChoice& exports);

// All of them: no folder, then the name, then whether it is taken.
std::optional<std::string> destinationRefusal(const std::optional<std::filesystem::path>& folder, const std::string& name,
                                              const ExportChoice& exports);

}  // namespace kestrin
