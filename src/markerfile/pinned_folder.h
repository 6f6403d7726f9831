#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "report/error.h"

namespace kestrin {

// A destination folder held open from the moment a run is accepted. Whatever happens to its path
// afterwards (the folder renamed, it or a parent swapped for a symbolic link), a file written
// through it lands in this folder or nowhere.
class PinnedFolder {
public:
    // Opens the folder at `path` (a link to a folder is followed now, once). Fails with the
    // system's description when there is nothing there or it is not a folder.
    static Result<std::shared_ptr<const PinnedFolder>> open(const std::filesystem::path& path);

    ~PinnedFolder();
    PinnedFolder(const PinnedFolder&) = delete;
    PinnedFolder& operator=(const PinnedFolder&) = delete;

    int fd() const { return fd_; }
    const std::filesystem::path& chosenPath() const { return chosen_; }
    // Where the folder is now: renamed since it was pinned, it is found under its new name.
    std::filesystem::path currentPath() const;

    // Whether this process may create files in it (a read-only mount counts as not).
    Status checkWritable() const;
    // The longest file name the folder's file system takes, in bytes.
    std::size_t longestName() const;
    // Anything at all of that name in the folder: a file of any kind, a folder, even a link
    // that leads nowhere.
    bool holds(const std::string& name) const;
    // Nothing of that name in the folder: else Exists, or the system's reason why the name
    // cannot be looked up (too long for the file system, say).
    Status nameIsFree(const std::string& name) const;
    // The same folder, however each was reached.
    bool sameFolderAs(const PinnedFolder& other) const;

private:
    PinnedFolder(int fd, std::filesystem::path chosen) : fd_(fd), chosen_(std::move(chosen)) {}

    int fd_;
    std::filesystem::path chosen_;
};

}  // namespace kestrin
