#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kestrin {

// Whether the marker file can be created as "<name>.mid" in `folder`: the console message of
// the first rule it breaks (no folder, an empty name, a name that leaves the folder, a name
// taken), or nothing.
std::optional<std::string> destinationRefusal(const std::optional<std::filesystem::path>& folder, const std::string& name);

}  // namespace kestrin
