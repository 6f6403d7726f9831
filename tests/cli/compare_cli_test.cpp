// `kestrin-cli compare` as a process: a whole comparison with its console and files, usage
// errors, refusals that write nothing, and Ctrl-C, which aborts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "controller/messages.h"
#include "support/cli_runner.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"
#include "support/shell.h"
#include "support/spawned_cli.h"

namespace kestrin {
namespace {

using namespace test;

TEST(CommandLineCompare, WritesTheChangeListAndTheConformMarkers) {
    TempDir dir, scratch;
    const auto old = videos::conformOld(), fresh = videos::reEdit(videos::kReEdited);
    // The session starts one second before the video, which gives the "session -> video: 25"
    // expected below. One option is passed as --video-start=VALUE and the others as separate
    // words, so both spellings are exercised.
    const CliResult r = runCli({"compare", old.string(), fresh.string(), "--folder", dir.path().string(), "--name", "reel1",
                                "--rate", "25", "--session", "00:59:59:00", "--video-start=01:00:00:00", "--marker-names",
                                "numbered"},
                               scratch);
    ASSERT_EQ(r.exit, 0) << r.out << r.err;
    // The new version is chosen as a video is, then the earlier version told and compared.
    EXPECT_EQ(r.out.rfind("Video File Path:file://" + fresh.string() + "\n", 0), 0u) << r.out;
    // The timecodes are new-version frames added to the video start: frame 70 is 2 s and 20
    // frames, hence 01:00:02:20, and frame 95 is 01:00:03:20.
    for (const std::string& line :
         {"Earlier version:file://" + old.string() + "\n", std::string("session -> video: 25\n"),
          std::string("01:00:02:20  new, 1 s (new 70-95)\n"), std::string("01:00:03:20  shot 3 trimmed -5 head, +20 (old 75-105, new 95-125)\n"),
          std::string("01:00:05:00  shot 4 removed, 1 s (old 105-130)\n"), std::string("length: 240 -> 234 frames (-6)\n")}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    }
    // Compares the tail of the output, so nothing may be printed after the success message.
    EXPECT_EQ(r.out.substr(r.out.size() - std::string(msg::kCompareSuccess).size()), msg::kCompareSuccess);
    const auto file = readWithMidicsv(dir / "reel1.mid");
    ASSERT_TRUE(file.ok) << file.error;
    std::vector<std::int64_t> ticks;
    // Frames of the new version where a change begins, plus its end at 234, each moved 25 frames
    // later because tick 0 is the session start. The cut at 70, for example, is expected at
    // session frame 95.
    for (std::int64_t f : {0, 70, 95, 125, 155, 185, 205, 234}) ticks.push_back(exactTick(3, 25 + f));
    EXPECT_EQ(file.markerTicks, ticks);
    // A bare number is the offset from old to new picture from that point on. After the removed
    // shot, old frame 130 lands on new frame 125, hence "-5"; the moved shot goes from 160 to 185,
    // hence "+25". The last marker stands at the new end, 234, where the old version had one more
    // frame.
    EXPECT_EQ(file.markerTexts, (std::vector<std::string>{"Video start", "new 1 s", "-5 head, +20", "removed 1 s, -5", "-25",
                                                          "moved, +25", "-5", "-1 tail"}));
    const std::string csv = readFile(dir / "reel1.csv");
    EXPECT_EQ(csv.rfind("Change,Old shot,Old in,Old out,New in,New out,Offset,Head trim,Tail trim,", 0), 0u) << csv;
    // The search text includes the line break on both sides, so the whole row has to match, not a
    // part of a longer one. Offset 25 is 185 - 160, and 01:00:06:10 is old frame 160 counted from
    // 01:00:00:00.
    EXPECT_NE(csv.find("\r\nmoved,6,160,180,185,205,25,0,0,01:00:06:10,01:00:07:10\r\n"), std::string::npos) << csv;
}

// A usage error is told apart from a refusal by status 2, with the usage text on stderr and stdout
// left empty.
TEST(CommandLineCompare, UsageErrorsAndHelp) {
    TempDir dir, scratch;
    const std::string old = videos::conformOld().string(), fresh = videos::reEdit(videos::kShotRemoved).string();
    const std::string folder = dir.path().string();
    // Each row breaks one rule in an otherwise complete command, apart from the bare first one.
    // Rows 5 and 6 are picked by index below for their exact messages, so new rows belong at the
    // end.
    const std::vector<std::vector<std::string>> bad = {
        {"compare"},
        {"compare", old, "--folder", folder, "--name", "x"},
        {"compare", old, fresh, old, "--folder", folder, "--name", "x"},
        {"compare", old, fresh, "--name", "x"},
        {"compare", old, fresh, "--folder", folder},
        {"compare", old, fresh, "--folder", folder, "--name", "x", "--end", "01:00:00:00"},
        {"compare", old, fresh, "--folder", folder, "--name", "x", "--rate", "50"},
        {"compare", old, fresh, "--folder", folder, "--name", "x", "--session", "01:0a:00:00"},
        {"compare", old, fresh, "--folder", folder, "--name", "x", "--marker-names", "fancy"},
        {"compare", old, fresh, "--folder", folder, "--name"},
    };
    for (const auto& args : bad) {
        const CliResult r = runCli(args, scratch);
        EXPECT_EQ(r.exit, 2) << args.size() << r.err;
        EXPECT_NE(r.err.find("usage: kestrin-cli compare OLD NEW"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_NE(runCli(bad[6], scratch).err.find("--rate takes 30, 29.97, 29.97df, 25, 24, 23.976, not 50"), std::string::npos);
    EXPECT_NE(runCli(bad[5], scratch).err.find("unknown option --end"), std::string::npos);
    const CliResult help = runCli({"compare", "--help"}, scratch);
    EXPECT_EQ(help.exit, 0);
    EXPECT_EQ(help.out.rfind("usage: kestrin-cli compare OLD NEW", 0), 0u);
    // Most of the commands above name this folder, so an empty folder shows that arguments are
    // rejected before any output is created.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Refusals have well-formed arguments that cannot be carried out: status 1, with the reason on
// stdout.
TEST(CommandLineCompare, RefusalsWriteNothing) {
    TempDir scratch;
    const std::string old = videos::conformOld().string(), fresh = videos::reEdit(videos::kShotRemoved).string();
    struct Refusal {
        std::vector<std::string> args;  // after the folder
        std::string message;
    };
    // The first case finds only a .csv of that name in the folder, so one half of the pair is
    // enough to make the name taken. In the last case the session starts one frame after the
    // video.
    const Refusal refusals[] = {
        {{"--name", "taken"}, msg::kNameTaken},
        {{"--name", "x", "--video-start", "file"}, msg::kNoFileTimecode},
        {{"--name", "x", "--session", "01:00:00:01", "--video-start", "01:00:00:00"}, msg::kVideoBeforeSession},
    };
    for (const Refusal& refusal : refusals) {
        TempDir dir;
        { std::ofstream(dir / "taken.csv") << "mine"; }
        std::vector<std::string> args = {"compare", old, fresh, "--folder", dir.path().string()};
        args.insert(args.end(), refusal.args.begin(), refusal.args.end());
        const CliResult r = runCli(args, scratch);
        EXPECT_EQ(r.exit, 1) << refusal.message << r.out;
        EXPECT_NE(r.out.find(refusal.message), std::string::npos) << r.out;
        // The one entry left must be the planted taken.csv; a stray output or temporary file would
        // raise the count.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << refusal.message;
    }
    TempDir dir;
    // A still picture as the old version is refused although the new version is a usable video.
    // Nothing was planted in this folder, so it has to stay completely empty.
    const CliResult r = runCli({"compare", videos::stillPicture().string(), fresh, "--folder", dir.path().string(), "--name", "x"}, scratch);
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.out.find(msg::kEarlierVersionUnreadable), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Runs the program over a plain pipe and fork, so that the signal can be sent while its output is
// still being read. The long video is compared with itself to keep the comparison going for a
// while.
TEST(CommandLineCompare, InterruptAborts) {
    TempDir dir;
    const auto video = videos::longPattern();
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    // The child's stdout becomes the pipe's write end before the program replaces it. Status 127
    // is reached only if execl fails, and then differs from the 1 expected below.
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::execl(KESTRIN_CLI_PATH, "kestrin-cli", "compare", video.c_str(), video.c_str(), "--folder", dir.path().c_str(),
                "--name", "take1", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[512];
    bool interrupted = false;
    // Reads until end of file, which comes once no process holds the write end any more; that is
    // why the parent closes its own copy first.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<std::size_t>(n));
        // Searches all text so far, not just the last read, because the word may be split between
        // two reads. The flag keeps it to a single SIGINT.
        if (!interrupted && text.find(msg::kComparingWord) != std::string::npos) {
            ::kill(pid, SIGINT);
            interrupted = true;
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Checked only after waitpid, so a failure here leaves no zombie behind. It also separates a
    // program that ended before the comparison from one that handled the signal wrongly.
    ASSERT_TRUE(interrupted) << text;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(text.substr(text.size() - std::string(msg::kProcessAborted).size()), msg::kProcessAborted) << text;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A terminal closed or a SIGTERM during the comparison does what Ctrl-C does: Abort, status 1,
// nothing written.
TEST(CommandLineCompare, HangUpAndTerminateAbortAsCtrlCDoes) {
    const auto video = videos::longPattern();
    for (const int sig : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        Spawned cli({"compare", video.string(), video.string(), "--folder", dir.path().string(), "--name", "take1"});
        std::string text;
        // The signal must not be sent before this word appears, since the abort under test is that
        // of a running comparison.
        ASSERT_TRUE(cli.readUntil(text, msg::kComparingWord)) << text;
        ::kill(cli.pid, sig);
        EXPECT_EQ(cli.finish(text), 1) << "-1: ended by the signal";
        EXPECT_EQ(text.substr(text.size() - std::string(msg::kProcessAborted).size()), msg::kProcessAborted) << text;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

// On a folder without nameless files each file waits under a hidden name while it is written.
// An interrupt then (SIGHUP or SIGTERM, during the first file's flush or the second's)
// lets the write finish: both files of the pair, no hidden file, status 0, as a scan's write
// does. SIGKILL, which nothing can take, shows that the files were staged so.
TEST(CommandLineCompare, AnInterruptWhileAFileIsStagedFinishesThePair) {
    TempDir scratch;
    const std::string old = videos::conformOld().string(), fresh = videos::reEdit(videos::kShotRemoved).string();
    auto hidden = [](const std::filesystem::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            if (e.path().filename().string().rfind(".kestrin-", 0) == 0) names.push_back(e.path().filename());
        }
        return names;
    };
    struct Case {
        std::vector<std::string> args;  // before the folder
        std::vector<std::string> files;
    };
    // The second command is an ordinary scan with --also csv. It produces the same pair of files,
    // so one set of checks serves both.
    const Case commands[] = {
        {{"compare", old, fresh}, {"take1.csv", "take1.mid"}},
        {{videos::shots(videos::kShots25).string(), "--also", "csv"}, {"take1.csv", "take1.mid"}},
    };
    for (const Case& command : commands) {
        // Number of the flush during which the signal arrives: 1 for the first file of the pair, 2
        // for the second.
        for (const int flush : {1, 2}) {
            for (const int sig : {SIGHUP, SIGTERM, SIGKILL}) {
                SCOPED_TRACE(command.args[0] + ", flush " + std::to_string(flush) + ", " + strsignal(sig));
                TempDir dir;
                std::vector<std::string> args = command.args;
                args.insert(args.end(), {"--folder", dir.path().string(), "--name", "take1"});
                // Shell assignments placed before the command. The quoted value holds the flush
                // and the signal number, for example '2 15' for SIGTERM at the second flush.
                // ASAN_OPTIONS keeps what is already set and adds the switch that stops
                // AddressSanitizer from objecting to a library preloaded ahead of its runtime.
                const std::string prefix = std::string("LD_PRELOAD=") + KESTRIN_NO_TMPFILE_SHIM +
                                           " KESTRIN_TEST_SIGNAL_WHILE_STAGING='" + std::to_string(flush) + " " +
                                           std::to_string(sig) +
                                           "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" ";
                const CliResult r = runCli(args, scratch, prefix);
                if (sig == SIGKILL) {
                    // Killed, or its shell saying so.
                    EXPECT_TRUE(r.exit == -1 || r.exit == 128 + SIGKILL) << r.exit;
                    // Exactly one hidden file is expected at either flush, so the first file no
                    // longer has its hidden name when the second is flushed.
                    EXPECT_EQ(hidden(dir.path()).size(), 1u);
                    continue;
                }
                EXPECT_EQ(r.exit, 0) << r.out << r.err;
                EXPECT_TRUE(hidden(dir.path()).empty());
                std::vector<std::string> names;
                for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
                // Directory iteration has no defined order, so the names are sorted before the
                // comparison, which also catches extra files.
                std::sort(names.begin(), names.end());
                EXPECT_EQ(names, command.files);
            }
        }
    }
}

}  // namespace
}  // namespace kestrin
