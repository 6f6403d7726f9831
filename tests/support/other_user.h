#pragma once

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kestrin::test {

// Runs kestrin-cli as user nobody when the tests run as root, whom permissions do not stop; as
// the tests' own user otherwise. Nobody may be unable to enter the checkout (a clone under a
// folder of mode 700), so the program, its FFmpeg module and the files it is to read are copies
// in a temporary folder of their own that every user can read; so are the suppression files the
// sanitizers' options name, which a sanitizer that cannot read them dies of.
class OtherUser {
public:
    OtherUser();

    // The start of a shell command that runs the program: the user switch and the program.
    std::string command() const;
    // A copy of `file` that the program can read as that user.
    std::filesystem::path share(const std::filesystem::path& file) const;
    // Empty when the copies are within that user's reach; else what stands in the way.
    const std::string& unreachable() const { return unreachable_; }

private:
    TempDir dir_;
    bool root_ = false;
    std::string unreachable_;
    std::string environment_;  // the sanitizers' options, their files replaced by the copies
};

}  // namespace kestrin::test
