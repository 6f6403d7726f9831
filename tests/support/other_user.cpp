/*
 * Sets up a folder from which another user can run the program, and builds the command that does
 * so. The constructor does the copying and then climbs the folder's parents to see whether they
 * can be entered. Without root it stops at once, and the other methods hand back the original
 * paths.
 */
#include "support/other_user.h"

#include <unistd.h>

#include <cstdlib>

#include "scan/ffmpeg_module.h"
#include "support/shell.h"

namespace kestrin::test {

OtherUser::OtherUser() : root_(::geteuid() == 0) {
    if (!root_) return;
    namespace fs = std::filesystem;
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    const fs::path cli = KESTRIN_CLI_PATH;
    fs::copy_file(cli, dir_ / cli.filename());
    // The program looks for its module beside itself first.
    fs::copy_file(KESTRIN_FFMPEG_MODULE, dir_ / kFfmpegModuleFile);
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* set = std::getenv(name);
        if (!set) continue;
        std::string options = set;
        const std::string key = "suppressions=";
        if (const auto at = options.find(key); at != std::string::npos) {
            const auto begin = at + key.size();
            const auto end = options.find_first_of(" :", begin);
            // The path runs to the next blank or colon: "suppressions=/a/x.supp:verbosity=1" gives
            // "/a/x.supp", and the option after it stays.
            const fs::path file = options.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
            const fs::path copy = dir_ / (std::string(name) + ".supp");
            std::error_code ec;
            // A file that cannot be copied leaves the option as it was, since the error code keeps
            // copy_file from throwing.
            if (fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec)) {
                options.replace(begin, file.string().size(), copy.string());
            }
        }
        environment_ += std::string(name) + "=" + shellQuote(options) + " ";
    }
    for (fs::path p = dir_.path().parent_path(); !p.empty(); p = p.parent_path()) {
        if ((fs::status(p).permissions() & fs::perms::others_exec) == fs::perms::none) {
            unreachable_ = "nobody cannot enter " + p.string() + ", where the temporary folders are";
            break;
        }
        // The parent of the root is the root itself, so without this the climb would not end.
        if (p == p.root_path()) break;
    }
}

std::string OtherUser::command() const {
    if (!root_) return shellQuote(KESTRIN_CLI_PATH);
    // The environment text is empty or ends in a space, so the program's path can follow it
    // directly.
    return "setpriv --reuid=65534 --regid=65534 --clear-groups env " + environment_ +
           shellQuote((dir_ / std::filesystem::path(KESTRIN_CLI_PATH).filename()).string());
}

std::filesystem::path OtherUser::share(const std::filesystem::path& file) const {
    if (!root_) return file;
    const auto copy = dir_ / file.filename();
    // Files from different folders that have the same name share one copy, the later replacing the
    // earlier.
    std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

}  // namespace kestrin::test
