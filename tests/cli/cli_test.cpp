#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "controller/messages.h"
#include "support/cli_runner.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"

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
                     "scanning...  \n\nSUCCESS! .mid file written\n");
    EXPECT_NE(r.err.find("midi file has unique name."), std::string::npos);
    const auto file = readWithMidicsv(dir / "reel1.mid");
    ASSERT_TRUE(file.ok) << file.error;
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{exactTick(3, 50), exactTick(3, 50), exactTick(3, 81),
                                                           exactTick(3, 100)}));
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
        {{"--sensitivity", " 10"}, msg::kSensitivityNotDigits},
        {{"--sensitivity", "-1", "--mode", "keyframes"}, msg::kSensitivityNotDigits},
        {{"--sensitivity", "1.5"}, msg::kSensitivityNotDigits},
        {{"--sensitivity", ""}, msg::kSensitivityEmpty},
        {{"--name", "taken"}, msg::kNameTaken},
        {{"--session", "01:00:00:01", "--video-start", "01:00:00:00"}, msg::kVideoBeforeSession},
        {{"--video-start", "01:00:00:00", "--start", "00:59:00:00"}, msg::kStartBeforeVideo},
        {{"--start", "00:00:01:00", "--end", "00:00:01:00"}, msg::kEndNotAfterStart},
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

TEST(CommandLine, UsageErrorsHelpAndVersion) {
    TempDir dir, scratch;
    const std::string video = shots25().string();
    const std::vector<std::vector<std::string>> bad = {
        {},
        {video},
        {video, "--folder", dir.path().string()},
        {video, "--folder", dir.path().string(), "--name", "x", "--rate", "50"},
        {video, "--folder", dir.path().string(), "--name", "x", "--mode", "fast"},
        {video, "--folder", dir.path().string(), "--name", "x", "--start", "01:0a:00:00"},
        {video, "--folder", dir.path().string(), "--name", "x", "--colour"},
        {video, video, "--folder", dir.path().string(), "--name", "x"},
    };
    for (const auto& args : bad) {
        const Result r = cli(args, scratch);
        EXPECT_EQ(r.exit, 2) << r.err;
        EXPECT_NE(r.err.find("usage: kestrin-cli VIDEO"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_NE(cli(bad[5], scratch).err.find("--start takes a timecode"), std::string::npos);
    const Result help = cli({"--help"}, scratch);
    EXPECT_EQ(help.exit, 0);
    EXPECT_EQ(help.out.rfind("usage: kestrin-cli VIDEO", 0), 0u);
    const Result version = cli({"--version"}, scratch);
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out.rfind("kestrin-cli ", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CommandLine, InterruptDuringAScanPressesAbort) {
    TempDir dir;
    const auto video = videos::longPattern();
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::execl(KESTRIN_CLI_PATH, "kestrin-cli", video.c_str(), "--folder", dir.path().c_str(), "--name", "take1",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buf[512];
    bool interrupted = false;
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<std::size_t>(n));
        if (!interrupted && text.find("scanning...") != std::string::npos) {
            ::kill(pid, SIGINT);
            interrupted = true;
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(interrupted) << text;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(text.substr(text.size() - std::string(msg::kProcessAborted).size()), msg::kProcessAborted) << text;
    EXPECT_FALSE(std::filesystem::exists(dir / "take1.mid"));
}

}  // namespace
}  // namespace kestrin
