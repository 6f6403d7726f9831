#include "controller/destination_rules.h"

#include <sys/stat.h>

#include "controller/messages.h"

namespace kestrin {

std::optional<std::string> destinationRefusal(const std::optional<std::filesystem::path>& folder, const std::string& name) {
    if (!folder || folder->empty()) return msg::kNoFolder;
    if (name.empty()) return msg::kEmptyName;
    // Typed input must not lead the write out of the chosen folder.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return msg::kNameWithSlash;
    // Anything at all at the path takes the name: a file of any kind, readable or not, a
    // folder, even a link that leads nowhere.
    struct stat info {};
    if (::lstat((*folder / (name + ".mid")).c_str(), &info) == 0) return msg::kNameTaken;
    return std::nullopt;
}

}  // namespace kestrin
