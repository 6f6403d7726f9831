#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "controller/messages.h"
#include "support/cli_runner.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"
#include "support/spawned_cli.h"

namespace kestrin {
namespace {

using namespace test;

using Result = CliResult;

Result cli(const std::vector<std::string>& args, const TempDir& scratch) { return runCli(args, scratch); }

std::filesystem::path shots25() { return videos::shots(videos::kShots25); }

TEST(CommandLine, WritesTheKnownCutsAndPrintsEveryMessage) {
    TempDir dir, scratch;
    const auto video = shots25();
    const Result r = cli({video.string(), "--folder", dir.path().string(), "--name", "reel1", "--session", "00:59:58:00",
                          "--video-start", "01:00:00:00"},
                         scratch);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "Video File Path:file://" + video.string() + "\n"
                     "frame duration: 512 / 12800\nframe rate: 25.000000\napprox. video length: 00:00:03:15\n"
                     ".mid File Destination:file://" + dir.path().string() + "/\n"
                     "session -> video: 50\nstart -> end: 90\nvideo -> start: 0\nsession -> end: 140\n"
                     "scanning...  \n\nSUCCESS! .mid file written\n" + (dir / "reel1.mid").string() + "\n");
    EXPECT_EQ(r.err, "");  // diagnostic lines only with --verbose
    const auto file = readWithMidicsv(dir / "reel1.mid");
    ASSERT_TRUE(file.ok) << file.error;
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{exactTick(3, 50), exactTick(3, 50), exactTick(3, 81),
                                                           exactTick(3, 100)}));
}

// --video-start file: the first frame of a video carrying 10:00:00:00 lies ten seconds after a
// session starting at 09:59:50:00, and the cuts 31 and 50 frames after it.
TEST(CommandLine, TheVideosOwnTimecodeStartsIt) {
    TempDir dir, scratch;
    const auto video = videos::timecodedShots();
    const Result r = cli({video.string(), "--folder", dir.path().string(), "--name", "reel1", "--session", "09:59:50:00",
                          "--video-start", "file"},
                         scratch);
    EXPECT_EQ(r.exit, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("timecode in the file: 10:00:00:00\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("session -> video: 250\n"), std::string::npos) << r.out;
    const auto file = readWithMidicsv(dir / "reel1.mid");
    ASSERT_TRUE(file.ok) << file.error;
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{exactTick(3, 250), exactTick(3, 250), exactTick(3, 281),
                                                           exactTick(3, 300)}));
}

TEST(CommandLine, DiagnosticLinesOnlyWithVerbose) {
    TempDir scratch;
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "quiet");
        TempDir dir;
        std::vector<std::string> args = {shots25().string(), "--folder", dir.path().string(), "--mode", "keyframes"};
        if (verbose) args.push_back("--verbose");
        const Result r = cli(args, scratch);
        EXPECT_EQ(r.exit, 0) << r.out << r.err;
        const bool lines = r.err.find("kestrin: midi file has unique name.\n") != std::string::npos &&
                           r.err.find("kestrin: can provide sample cursors.\n") != std::string::npos;
        EXPECT_EQ(lines, verbose) << r.err;
        if (!verbose) {
            EXPECT_EQ(r.err, "");
        }
        EXPECT_EQ(r.out.find("kestrin:"), std::string::npos) << r.out;
    }
}

TEST(CommandLine, KeyFrameModeAndAnExplicitRateAndRange) {
    TempDir dir, scratch;
    const Result r = cli({shots25().string(), "--folder", dir.path().string(), "--name", "keys", "--mode",
                          "keyframes", "--rate", "25", "--start", "00:00:00:05", "--end", "120"},
                         scratch);
    EXPECT_EQ(r.exit, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("start -> end: 40\nvideo -> start: 5\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Success! .mid file written\n"), std::string::npos);
    const auto file = readWithMidicsv(dir / "keys.mid");
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{0, exactTick(3, 5), exactTick(3, 12), exactTick(3, 31)}));
}

TEST(CommandLine, EveryRefusalEndsWithStatusOneAndNoFile) {
    TempDir scratch;
    const std::string video = shots25().string();
    struct Case {
        std::vector<std::string> args;  // after the video
        std::string message;
        std::string videoOverride = "";
    };
    const auto dayLong = videos::dayLong(2592001);
    const Case cases[] = {
        {{"--start", "00:00:00:25"}, msg::kIllegalTimecodes},
        {{}, std::string(msg::kNoVideo), "notes"},
        {{"--folder", ""}, msg::kNoFolder},
        {{"--name", ""}, msg::kEmptyName},
        {{"--name", "../elsewhere"}, msg::kNameWithSlash},
        {{"--name", "."}, msg::kNameWithLeadingDot},
        {{"--name", ".."}, msg::kNameWithLeadingDot},
        {{"--name", ".take1"}, msg::kNameWithLeadingDot},
        {{"--name", ".mid"}, msg::kEmptyName},
        {{"--name", std::string(252, 'x')}, "Midi File name cannot be longer than 251 bytes.\n"},
        {{"--sensitivity", " 10"}, msg::kSensitivityNotDigits},
        {{"--sensitivity", "-1", "--mode", "keyframes"}, msg::kSensitivityNotDigits},
        {{"--sensitivity", "1.5"}, msg::kSensitivityNotDigits},
        {{"--sensitivity", ""}, msg::kSensitivityEmpty},
        {{"--name", "taken"}, msg::kNameTaken},
        {{"--session", "01:00:00:01", "--video-start", "01:00:00:00"}, msg::kVideoBeforeSession},
        {{"--video-start", "01:00:00:00", "--start", "00:59:00:00"}, msg::kStartBeforeVideo},
        {{"--start", "00:00:01:00", "--end", "00:00:01:00"}, msg::kEndNotAfterStart},
        {{"--start", "00:00:30:00", "--end", "00:00:40:00"},
         "START scan timecode must be BEFORE the END of your video (00:00:03:15). Please revise.\n"},
        {{"--rate", "30"}, "The length of your video is 2592001 frames, which exceeds 24 hours. Check video format.\n",
         "day"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::filesystem::create_directory(dir / "taken.mid");
        { std::ofstream(dir / "notes.txt") << "not a video"; }
        const std::string v = c.videoOverride == "notes" ? (dir / "notes.txt").string()
                              : c.videoOverride == "day"  ? dayLong.string()
                                                          : video;
        std::vector<std::string> args = {v, "--folder", dir.path().string(), "--name", "take1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = cli(args, scratch);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(r.exit, 1) << r.out << r.err;
        ASSERT_GE(r.out.size(), c.message.size());
        EXPECT_EQ(r.out.substr(r.out.size() - c.message.size()), c.message) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir / "take1.mid"));
        EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.mid"));
        EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "elsewhere.mid"));
    }
}

// A video that cannot be read says why on the line after the refusal; Run then asks for a video
// once.
TEST(CommandLine, AnUnreadableVideoSaysWhyAndIsAskedForOnce) {
    TempDir dir, scratch;
    const auto missing = dir / "reel 1.mov";
    const Result r = cli({missing.string(), "--folder", dir.path().string(), "--name", "take1"}, scratch);
    EXPECT_EQ(r.exit, 1);
    EXPECT_EQ(r.out, "Video File Path:file://" + (dir / "reel%201.mov").string() + "\n" + msg::kNoVideoTrack +
                         "No such file or directory\n"
                         ".mid File Destination:file://" + dir.path().string() + "/\n" + msg::kNoVideo);
}

// A pipe, a device or a folder is refused with its reason before anything opens it: opening a
// pipe would wait for a writer for ever.
TEST(CommandLine, APipeOrADeviceIsRefusedAtOnce) {
    TempDir dir, scratch;
    ASSERT_EQ(::mkfifo((dir / "pipe.mp4").c_str(), 0600), 0);
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {dir / "pipe.mp4", "The file is a named pipe, not a regular file.\n"},
        {"/dev/zero", "The file is a device, not a regular file.\n"},
        {dir.path(), "The file is a folder.\n"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        // A hang shows as timeout's status 124 instead of taking the suite down.
        const Result r = runCli({path.string(), "--folder", dir.path().string(), "--name", "take1"}, scratch,
                                "timeout 30 ");
        EXPECT_EQ(r.exit, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(std::string(msg::kNoVideoTrack) + reason), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir / "take1.mid"));
    }
}

// The folder is judged when Run is pressed, before an hour of decoding could end in a file that
// cannot be written.
TEST(CommandLine, TheDestinationIsJudgedBeforeTheScan) {
    TempDir dir, scratch;
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    { std::ofstream(dir / "notes.txt") << "x"; }
    const auto locked = dir / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                             std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                             std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    // Permissions do not stop root, so the program runs as nobody there.
    const OtherUser asOther;
    if (!asOther.unreachable().empty()) GTEST_SKIP() << asOther.unreachable();
    std::filesystem::copy_file(shots25(), dir / "reel1.mp4");
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {dir / "gone", "No such file or directory"},
        {dir / "notes.txt", "Not a directory"},
        {locked, "Permission denied"},
    };
    for (const auto& [folder, reason] : cases) {
        SCOPED_TRACE(folder);
        const Result r = runCli({(dir / "reel1.mp4").string(), "--folder", folder.string(), "--name", "take1"}, scratch,
                                asOther);
        EXPECT_EQ(r.exit, 1) << r.out << r.err;
        const std::string ending = std::string(msg::kFolderError) + reason + "\n";
        ASSERT_GE(r.out.size(), ending.size()) << r.out;
        EXPECT_EQ(r.out.substr(r.out.size() - ending.size()), ending) << r.out;
        EXPECT_EQ(r.out.find("scanning..."), std::string::npos);
    }
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

// One ".mid" typed with the name, in any case, is the one the file gets.
TEST(CommandLine, ANameTypedWithItsExtensionGetsNoSecond) {
    TempDir dir, scratch;
    for (const char* name : {"take1.mid", "take2.MID", "take3.mid.mid"}) {
        const Result r = cli({shots25().string(), "--folder", dir.path().string(), "--name", name, "--mode", "keyframes"},
                             scratch);
        EXPECT_EQ(r.exit, 0) << r.out;
    }
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"take1.mid", "take2.mid", "take3.mid.mid"}));
}

TEST(CommandLine, UsageErrorsHelpAndVersion) {
    TempDir dir, scratch;
    const std::string video = shots25().string();
    const std::vector<std::vector<std::string>> bad = {
        {},
        {video},
        {"--folder", dir.path().string()},
        {video, "--folder", dir.path().string(), "--name", "x", "--rate", "50"},
        {video, "--folder", dir.path().string(), "--name", "x", "--mode", "fast"},
        {video, "--folder", dir.path().string(), "--name", "x", "--start", "01:0a:00:00"},
        {video, "--folder", dir.path().string(), "--name", "x", "--colour"},
        {video, video, "--folder", dir.path().string(), "--jobs", "0"},
        {video, "--folder", dir.path().string(), "--jobs", "65"},
        {video, "--folder", dir.path().string(), "--jobs", "two"},
        {video, "--folder", dir.path().string(), "--jobs"},
    };
    for (const auto& args : bad) {
        const Result r = cli(args, scratch);
        EXPECT_EQ(r.exit, 2) << r.err;
        EXPECT_NE(r.err.find("usage: kestrin-cli VIDEO"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_NE(cli(bad[5], scratch).err.find("--start takes a timecode"), std::string::npos);
    EXPECT_NE(cli(bad[8], scratch).err.find("--jobs takes a number from 1 to 64, not 65"), std::string::npos);
    // The rate's message is the one the comparison gives: both read one table of options.
    EXPECT_NE(cli(bad[3], scratch).err.find("--rate takes 30, 29.97, 29.97df, 25, 24, 23.976, not 50"), std::string::npos);
    EXPECT_NE(cli({video, "--folder", dir.path().string(), "--json=yes"}, scratch).err.find("--json takes no value"),
              std::string::npos);
    const Result help = cli({"--help"}, scratch);
    EXPECT_EQ(help.exit, 0);
    EXPECT_EQ(help.out.rfind("usage: kestrin-cli VIDEO", 0), 0u);
    for (const char* option : {"--jobs N", "--json", "--verbose", "{stem}", "130"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    const Result version = cli({"--version"}, scratch);
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out.rfind("kestrin-cli ", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Ctrl-C, SIGTERM and a closed terminal's SIGHUP during a scan press Abort: status 1, no file.
TEST(CommandLine, AnInterruptDuringAScanPressesAbort) {
    const auto video = videos::longPattern();
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        Spawned cli({video.string(), "--folder", dir.path().string(), "--name", "take1"});
        std::string text;
        ASSERT_TRUE(cli.readUntil(text, "scanning...")) << text;
        ::kill(cli.pid, sig);
        EXPECT_EQ(cli.finish(text), 1);
        EXPECT_EQ(text.substr(text.size() - std::string(msg::kProcessAborted).size()), msg::kProcessAborted) << text;
        EXPECT_FALSE(std::filesystem::exists(dir / "take1.mid"));
    }
}

// Before any run is accepted nothing can have been written: an interrupt ends the program at
// once with 130. Here it is held up by a pipe nobody reads yet, before its run request: the
// video's and the folder's lines, some 4 KB each, do not fit into a pipe of one page.
TEST(CommandLine, AnInterruptBeforeTheRunIsAcceptedExitsWith130) {
    TempDir dir;
    std::filesystem::path deep = dir.path();
    for (int i = 0; i < 15; ++i) deep /= std::string(250, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    std::filesystem::copy_file(shots25(), deep / "reel1.mp4");
    Spawned cli({(deep / "reel1.mp4").string(), "--folder", deep.string(), "--name", "take1"}, 4096);
    const std::filesystem::path proc = "/proc/" + std::to_string(cli.pid);
    auto where = [](const std::filesystem::path& task) {
        std::string wchan;
        std::ifstream(task / "wchan") >> wchan;
        return wchan;
    };
    auto interruptThreadWaiting = [&] {
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator(proc / "task", ec)) {
            if (where(task.path()).find("sigtimedwait") != std::string::npos) return true;
        }
        return false;
    };
    // Until its main thread is asleep in the write to the full pipe and its interrupt thread in
    // its wait for a signal.
    bool blocked = false;
    for (int i = 0; i < 2000 && !blocked; ++i) {
        blocked = where(proc).find("pipe_write") != std::string::npos && interruptThreadWaiting();
        if (!blocked) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(blocked);
    ::kill(cli.pid, SIGINT);
    // The interrupt is taken while the pipe is still full: nothing is read until the program has
    // gone, or its interrupt thread has left its wait and is not running either (asleep in a
    // sanitizer's exit, which may want the pipe read). Reading earlier would race that thread
    // against the unblocked run.
    // A process's or thread's state letter, after its name in parentheses, which may hold spaces.
    auto state = [](const std::filesystem::path& stat) {
        std::string line;
        std::getline(std::ifstream(stat) >> std::ws, line);
        const auto close = line.rfind(')');
        return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
    };
    auto taken = [&] {
        if (state(proc / "stat") == 'Z') return true;
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator(proc / "task", ec)) {
            if (state(task.path() / "stat") == 'R' || where(task.path()).find("sigtimedwait") != std::string::npos) {
                return false;
            }
        }
        return true;
    };
    bool gone = false;
    for (int i = 0; i < 2000 && !(gone = taken()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(gone);
    std::string text;
    EXPECT_EQ(cli.finish(text), 130);
    EXPECT_EQ(text.find("session -> video:"), std::string::npos) << "the run was accepted";
    EXPECT_FALSE(std::filesystem::exists(deep / "take1.mid"));
}

// Once the file is written an interrupt changes nothing: "SUCCESS!" and status 0, whenever it
// comes. Interrupts are sent without pause from the moment the success line is read.
TEST(CommandLine, AnInterruptOnceTheFileIsWrittenLeavesStatusZero) {
    const auto video = videos::tinyShots();
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        Spawned cli({video.string(), "--folder", dir.path().string(), "--name", "take1"});
        std::string text;
        ASSERT_TRUE(cli.readUntil(text, "SUCCESS! .mid file written\n")) << text;
        std::atomic<bool> exited{false};
        std::thread flood([&] {
            while (!exited.load()) {
                ::kill(cli.pid, SIGINT);
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
        const int status = cli.finish(text);
        exited.store(true);
        flood.join();
        EXPECT_EQ(status, 0) << text;
        EXPECT_TRUE(std::filesystem::exists(dir / "take1.mid"));
    }
}

}  // namespace
}  // namespace kestrin
