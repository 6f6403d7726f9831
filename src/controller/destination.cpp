#include "controller/destination.h"

#include <cstdio>

#include "controller/export_report.h"
#include "controller/messages.h"

namespace kestrin {
namespace {

constexpr std::string_view kExtension = ".mid";

bool endsWithExtension(const std::string& name) {
    if (name.size() < kExtension.size()) return false;
    for (std::size_t i = 0; i < kExtension.size(); ++i) {
        char c = name[name.size() - kExtension.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kExtension[i]) return false;
    }
    return true;
}

std::string folderError(const std::string& reason) { return std::string(msg::kFolderError) + reason + "\n"; }

}  // namespace

std::string markerBaseName(const std::string& typed) {
    return endsWithExtension(typed) ? typed.substr(0, typed.size() - kExtension.size()) : typed;
}

std::optional<std::string> nameRefusal(const std::string& baseName) {
    if (baseName.empty()) return msg::kEmptyName;
    // Typed input must not lead the write out of the chosen folder.
    if (baseName.find('/') != std::string::npos || baseName.find('\0') != std::string::npos) return msg::kNameWithSlash;
    // ".", ".." and any other leading dot make a hidden file nobody finds again.
    if (baseName.front() == '.') return msg::kNameWithLeadingDot;
    return std::nullopt;
}

Destination pinDestination(const std::filesystem::path& folder, const std::string& baseName,
                           const ExportChoice& exports) {
    Destination d;
    auto pinned = PinnedFolder::open(folder);
    if (!pinned) {
        d.refusal = folderError(pinned.error().detail);
        return d;
    }
    if (const Status writable = (*pinned)->checkWritable(); !writable) {
        d.refusal = folderError(writable.error().detail);
        return d;
    }
    const std::string fileName = baseName + std::string(kExtension);
    const std::size_t longest = (*pinned)->longestName();
    if (fileName.size() > longest) {
        char line[160];
        std::snprintf(line, sizeof line, msg::kNameTooLong, static_cast<long long>(longest - kExtension.size()));
        d.refusal = line;
        return d;
    }
    // Anything at all at one of the names takes it: a file of any kind, readable or not, a
    // folder, even a link that leads nowhere.
    bool taken = (*pinned)->holds(fileName);
    for (const char* extension : exportExtensions(exports)) taken = taken || (*pinned)->holds(baseName + extension);
    if (taken) {
        d.refusal = msg::kNameTaken;
        return d;
    }
    d.folder = std::move(*pinned);
    return d;
}

}  // namespace kestrin
