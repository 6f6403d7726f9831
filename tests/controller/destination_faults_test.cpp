// The destination can change under a running scan. Whatever happens to it, the scan reports the
// system's error, leaves no partial file and overwrites nothing.
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>

#include "controller/messages.h"
#include "support/desk.h"
#include "support/other_user.h"
#include "support/shell.h"

namespace kestrin {
namespace {

using namespace test;

// Starts a run into `folder` and does `change` once the scan is under way.
void runAndChange(Desk& d, const std::filesystem::path& folder, const std::function<void()>& change) {
    d.chooseVideo(videos::longPattern());
    d.controller.folderChosen(folder);
    d.type(TimecodeField::End, "00:00:20:00");  // 500 of its 3000 frames are plenty
    d.controller.runPressed();
    ASSERT_TRUE(d.controller.isRunning()) << d.view.console;
    bool changed = false;
    d.queue.runUntil([&] { return d.view.finished.has_value(); },
                     [&] {
                         if (!changed && d.view.progress >= 5.0) {
                             change();
                             changed = true;
                         }
                     });
    EXPECT_TRUE(changed);
}

std::string endOf(const std::string& console, std::size_t n) {
    return console.size() < n ? console : console.substr(console.size() - n);
}

TEST(DestinationFaults, FolderRemovedDuringTheScan) {
    Desk d;
    const auto folder = d.dir / "reel1";
    std::filesystem::create_directory(folder);
    runAndChange(d, folder, [&] { std::filesystem::remove(folder); });
    EXPECT_EQ(d.view.finished, ScanOutcome::WriteFailed);
    const std::string expected = "Midi File error:\nNo such file or directory\n";
    EXPECT_EQ(endOf(d.view.console, expected.size()), expected);
    EXPECT_NE(d.view.console.find("scanning..."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "take1.mid"));
    EXPECT_TRUE(d.idle());
}

// The folder is pinned when the run is accepted: swapping it, or a folder above it, for a link to
// somewhere else during the scan neither sends the file there nor loses the scan.
TEST(DestinationFaults, AFolderSwappedForALinkDuringTheScanStillReceivesTheFile) {
    struct Case {
        const char* what;
        const char* chosen;  // under the test's folder
        const char* moved;   // renamed to "<moved>.old", a link to "elsewhere" put in its place
        const char* landsIn;
    };
    const Case cases[] = {
        {"the chosen folder", "chosen", "chosen", "chosen.old"},
        {"a folder above it", "parent/chosen", "parent", "parent.old/chosen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        std::filesystem::create_directories(d.dir / c.chosen);
        // The link leads to a folder where the chosen one would be found through it.
        std::filesystem::create_directories(d.dir / "elsewhere/chosen");
        runAndChange(d, d.dir / c.chosen, [&] {
            std::filesystem::rename(d.dir / c.moved, d.dir / (std::string(c.moved) + ".old"));
            std::filesystem::create_directory_symlink(d.dir / "elsewhere", d.dir / c.moved);
        });
        EXPECT_EQ(d.view.finished, ScanOutcome::Written) << d.view.console;
        const auto file = d.dir / c.landsIn / "take1.mid";
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        const std::string ending = "SUCCESS! .mid file written\n" + file.string() + "\n";
        EXPECT_EQ(endOf(d.view.console, ending.size()), ending);
        std::vector<std::filesystem::path> outside;
        for (const auto& e : std::filesystem::recursive_directory_iterator(d.dir / "elsewhere")) outside.push_back(e.path());
        EXPECT_EQ(outside, std::vector<std::filesystem::path>{d.dir / "elsewhere/chosen"});
    }
}

TEST(DestinationFaults, AFileOfTheNameAppearsDuringTheScan) {
    Desk d;
    runAndChange(d, d.dir.path(), [&] { std::ofstream(d.dir / "take1.mid") << "someone else's"; });
    EXPECT_EQ(d.view.finished, ScanOutcome::WriteFailed);
    const std::string expected = "Midi File error:\nFile exists\n";
    EXPECT_EQ(endOf(d.view.console, expected.size()), expected);
    std::ifstream in(d.dir / "take1.mid");
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "someone else's");
}

TEST(DestinationFaults, FullDiskLeavesNoPartialFile) {
    TempDir mountPoint;
    if (::geteuid() != 0 || ::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "needs a small file system of its own (root)";
    }
    {
        // Fill it to the last byte.
        std::ofstream filler(mountPoint / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    Desk d;
    runAndChange(d, mountPoint.path(), [] {});
    EXPECT_EQ(d.view.finished, ScanOutcome::WriteFailed);
    const std::string expected = "Midi File error:\nNo space left on device\n";
    EXPECT_EQ(endOf(d.view.console, expected.size()), expected);
    EXPECT_FALSE(std::filesystem::exists(mountPoint / "take1.mid"));
    ::umount(mountPoint.path().c_str());
}

TEST(DestinationFaults, FolderMadeReadOnlyDuringTheScan) {
    TempDir dir, scratch;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    const auto folder = dir / "out";
    std::filesystem::create_directory(folder);
    // Permissions do not stop root, so the program runs as nobody there, on a video of its own.
    const bool root = ::geteuid() == 0;
    if (root && ::chown(folder.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot hand the folder to nobody";
    const OtherUser asOther;
    if (!asOther.unreachable().empty()) GTEST_SKIP() << asOther.unreachable();
    const std::string command = asOther.command() + " " + shellQuote(asOther.share(videos::longPattern()).string()) +
                                " --folder " + shellQuote(folder.string()) + " --name take1 --end 00:00:20:00 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    bool locked = false;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        out.push_back(static_cast<char>(c));
        if (!locked && out.find("scanning...  \n\n") != std::string::npos) {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                                     std::filesystem::perms::group_read |
                                                     std::filesystem::perms::others_read);
            locked = true;
        }
    }
    const int status = ::pclose(pipe);
    EXPECT_TRUE(locked);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string expected = "Midi File error:\nPermission denied\n";
    EXPECT_EQ(endOf(out, expected.size()), expected) << out;
    EXPECT_FALSE(std::filesystem::exists(folder / "take1.mid"));
}

}  // namespace
}  // namespace kestrin
