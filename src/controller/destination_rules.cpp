/*
 * Tests a folder and name against the disk and returns the message of the first rule broken.
 * destinationRefusal checks the name before takenRefusal builds paths from it, and nothing is
 * created or reserved on the way.
 */
#include "controller/destination_rules.h"

#include <sys/stat.h>

#include "controller/export_report.h"
#include "controller/messages.h"

namespace kestrin {
namespace {

bool somethingExistsAt(const std::filesystem::path& path) {
    struct stat info {};
    // lstat looks at a link itself, not its target, so a dangling link still counts as something
    // there.
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

std::optional<std::string> nameRefusal(const std::string& name) {
    if (name.empty()) return msg::kEmptyName;
    // A zero byte would cut the path short at c_str(), so "a" plus zero plus "b" would be looked
    // up as "a".
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) return msg::kNameWithSlash;
    return std::nullopt;
}

std::optional<std::string> takenRefusal(const std::filesystem::path& folder, const std::string& name,
                                        const ExportChoice& exports) {
    if (somethingExistsAt(folder / (name + ".mid"))) return msg::kNameTaken;
    // With csv and otio chosen, the name "reel" is tested as reel.mid, reel.csv and reel.otio.
    for (const char* extension : exportExtensions(exports)) {
        if (somethingExistsAt(folder / (name + extension))) return msg::kNameTaken;
    }
    return std::nullopt;
}

std::optional<std::string> destinationRefusal(const std::optional<std::filesystem::path>& folder, const std::string& name,
                                              const ExportChoice& exports) {
    if (!folder || folder->empty()) return msg::kNoFolder;
    if (auto refusal = nameRefusal(name)) return refusal;
    return takenRefusal(*folder, name, exports);
}

}  // namespace kestrin
