// What a run says and writes once its scan has ended, from the scan's result alone.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "controller/messages.h"
#include "controller/scan_report.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace kestrin {
namespace {

using test::TempDir;

Job jobInto(const std::filesystem::path& folder, ScanMode mode) {
    Job job;
    job.rateRow = 3;
    job.mode = mode;
    job.folder = folder;
    job.midFileTempName = "take";
    job.distanceFromSessionToVideo = 250;
    return job;
}

ScanResult finishedWithCuts(std::vector<Cut> cuts) {
    ScanResult result;
    result.cuts = std::move(cuts);
    return result;
}

// The console as an accepted run leaves it for the scan.
void scanning(StatusText& status) { status.append("scanning...  \n\n"); }

TEST(ScanReport, AFinishedScanWritesItsCutsAndSaysWhichScanWrote) {
    struct Case { ScanMode mode; const char* message; bool fullProgress; };
    const Case cases[] = {{ScanMode::CompareFrames, "SUCCESS! .mid file written\n", false},
                          {ScanMode::SeekKeyFrames, "Success! .mid file written\n", true}};
    for (const auto& c : cases) {
        TempDir dir;
        StatusText status;
        scanning(status);
        const ScanReport report = reportScan(jobInto(dir.path(), c.mode), finishedWithCuts({{0, 0}, {50, 0}}), status);
        EXPECT_EQ(report.outcome, ScanOutcome::Written);
        EXPECT_EQ(report.progressComplete, c.fullProgress);
        // The file's full path on its own line after the success message.
        EXPECT_EQ(status.snapshot(), std::string("  \n\n") + c.message + (dir / "take.mid").string() + "\n");
        EXPECT_EQ(report.file, dir / "take.mid");
        // The worked example of the file format: 25 fps, 250 frames to the video, a cut 50 later.
        const auto read = test::readWithMidicsv(dir / "take.mid");
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.markerTicks, (std::vector<std::int64_t>{192000, 192000, 230400}));
    }
}

// A scan that ran out of video writes what it found and says how much of the stretch it saw,
// after the write's own lines, whether the write succeeded or not.
TEST(ScanReport, AScanThatEndedEarlyWritesWhatItFoundAndSaysSo) {
    for (const bool taken : {false, true}) {
        TempDir dir;
        if (taken) std::ofstream(dir / "take.mid") << "precious";
        StatusText status;
        scanning(status);
        ScanResult result = finishedWithCuts({{0, 0}, {12, 0}});
        result.examined = 40;
        result.expected = 89;
        result.endedEarly = true;
        const ScanReport report = reportScan(jobInto(dir.path(), ScanMode::SeekKeyFrames), result, status);
        const std::string warning = "Warning: the video ended before the scan end, 40 of 89 frames scanned.\n";
        EXPECT_FALSE(report.progressComplete);
        if (taken) {
            EXPECT_EQ(report.outcome, ScanOutcome::WriteFailed);
            EXPECT_EQ(status.snapshot(), "scanning...  \n\nMidi File error:\nFile exists\n" + warning);
            EXPECT_EQ(test::readFile(dir / "take.mid"), "precious");
        } else {
            EXPECT_EQ(report.outcome, ScanOutcome::WrittenShort);
            EXPECT_EQ(status.snapshot(),
                      "  \n\nSuccess! .mid file written\n" + (dir / "take.mid").string() + "\n" + warning);
            EXPECT_EQ(test::readWithMidicsv(dir / "take.mid").markerTicks,
                      (std::vector<std::int64_t>{192000, 192000, 201216}));
        }
    }
}

TEST(ScanReport, AbortsAndFailuresWriteNothing) {
    struct Case { ScanMode mode; ScanEnd end; std::optional<Error> failure; std::string message; ScanOutcome outcome; };
    const Case cases[] = {
        {ScanMode::CompareFrames, ScanEnd::Aborted, std::nullopt, msg::kProcessAborted, ScanOutcome::Aborted},
        {ScanMode::SeekKeyFrames, ScanEnd::Aborted, std::nullopt, msg::kProcessAborted, ScanOutcome::Aborted},
        {ScanMode::CompareFrames, ScanEnd::Failed, Error{ErrorKind::NotAVideo, "Invalid data found when processing input"},
         "Asset Reader error:\nInvalid data found when processing input\n", ScanOutcome::Failed},
        {ScanMode::CompareFrames, ScanEnd::Failed, Error{ErrorKind::PictureTooSmall, "9 x 9"}, msg::kPixelBufferFailure,
         ScanOutcome::Failed},
        {ScanMode::SeekKeyFrames, ScanEnd::Failed, Error{ErrorKind::NotAVideo, "no samples"}, msg::kNoSampleCursors,
         ScanOutcome::Failed},
    };
    for (const auto& c : cases) {
        TempDir dir;
        StatusText status;
        scanning(status);
        ScanResult result = finishedWithCuts({{3, 0}});
        result.end = c.end;
        if (c.failure) result.status = *c.failure;
        EXPECT_EQ(reportScan(jobInto(dir.path(), c.mode), result, status).outcome, c.outcome);
        // "scanning..." stays: nothing was written.
        EXPECT_EQ(status.snapshot(), "scanning...  \n\n" + c.message);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

TEST(ScanReport, AWriteThatFailsSaysWhyAndLeavesNoFile) {
    TempDir dir;
    // Something of the name already there: kept as it was.
    { std::ofstream(dir / "take.mid") << "precious"; }
    StatusText status;
    scanning(status);
    EXPECT_EQ(reportScan(jobInto(dir.path(), ScanMode::CompareFrames), finishedWithCuts({}), status).outcome,
              ScanOutcome::WriteFailed);
    EXPECT_EQ(status.snapshot(), "scanning...  \n\nMidi File error:\nFile exists\n");
    EXPECT_EQ(test::readFile(dir / "take.mid"), "precious");

    // A folder that may not be written (permissions do not stop root; sysfs does).
    std::filesystem::path locked = dir / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (::geteuid() == 0) locked = "/sys";
    StatusText status2;
    EXPECT_EQ(reportScan(jobInto(locked, ScanMode::SeekKeyFrames), finishedWithCuts({}), status2).outcome,
              ScanOutcome::WriteFailed);
    EXPECT_EQ(status2.snapshot(), "Midi File error:\nPermission denied\n");

    // The file is created, then the write runs out of room.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    StatusText status3;
    Job job = jobInto(dir.path(), ScanMode::CompareFrames);
    job.midFileTempName = "big";
    const ScanReport report = reportScan(job, finishedWithCuts({}), status3);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(report.outcome, ScanOutcome::WriteFailed);
    EXPECT_EQ(status3.snapshot(), "Midi File error:\nFile too large\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "big.mid"));
}

}  // namespace
}  // namespace kestrin
