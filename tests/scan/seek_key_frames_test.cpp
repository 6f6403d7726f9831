#include <gtest/gtest.h>

#include <fstream>

#include "controller/messages.h"
#include "scan/seek_key_frames.h"
#include "support/log_capture.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;
using videos::kShotVideos;

Job keyFrameJob(const std::filesystem::path& video, const TempDir& dir, std::size_t row) {
    return jobFor(video, dir.path(), row, ScanMode::SeekKeyFrames);
}

ScanRun scan(const Job& job, const TempDir& dir, bool abort = false) { return runScan(job, dir, abort); }

TEST(SeekKeyFrames, MarksTheKeyFramesOffTheCadence) {
    for (const auto& v : kShotVideos) {
        TempDir dir;
        Job job = keyFrameJob(videos::shots(v), dir, v.row);
        ASSERT_EQ(job.scan.video.totalVideoLengthInFrames, 90) << v.file;
        job.distanceFromSessionToVideo = 1000;
        job.scan.distanceToBeScanned = 89;
        LogCapture log;
        const ScanRun got = scan(job, dir);
        ASSERT_EQ(got.outcome, ScanOutcome::Written) << v.file << got.status;
        EXPECT_EQ(log.count("can provide sample cursors."), 1);
        EXPECT_EQ(got.status, "  \n\nSuccess! .mid file written\n" + (dir / "markers.mid").string() + "\n");
        // Key frames at 12 and 24 keep the cadence; the joins at 31 and 50 break it; 43, 62, 74
        // and 86 are regular again, counted from the join before them.
        EXPECT_EQ(got.file.markerTicks, (std::vector<std::int64_t>{exactTick(v.row, 1000), exactTick(v.row, 1031),
                                                                   exactTick(v.row, 1050)}))
            << v.file;
        EXPECT_EQ(got.counts, (std::vector<std::int32_t>{1, 2}));
        ASSERT_FALSE(got.progress.empty());
        EXPECT_DOUBLE_EQ(got.progress.back(), 100.0);
    }
}

TEST(SeekKeyFrames, ScanStartOffTheGridAndScanEnd) {
    const auto& v = kShotVideos[0];
    TempDir dir;
    Job job = keyFrameJob(videos::shots(v), dir, v.row);
    job.scan.distanceFromVideoToStart = 5;  // the key frame at 12 lies 7 samples on: off the cadence
    job.scan.distanceToBeScanned = 40;      // to frame 45: the join at 50 lies beyond
    const ScanRun got = scan(job, dir);
    ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
    // 24 is regular again, 12 after the cut at 12; 31 breaks it; 43 is regular.
    EXPECT_EQ(got.file.markerTicks,
              (std::vector<std::int64_t>{0, exactTick(3, 5), exactTick(3, 12), exactTick(3, 31)}));
    // One step per sample up to the scan end, then 100 once the file is written.
    ASSERT_EQ(got.progress.size(), 41u);
    EXPECT_DOUBLE_EQ(got.progress[39], 100.0);
    EXPECT_DOUBLE_EQ(got.progress[40], 100.0);
}

TEST(SeekKeyFrames, StartBeyondTheLastSampleWritesTheFixedMarkersAtOnce) {
    const auto& v = kShotVideos[0];
    TempDir dir;
    Job job = keyFrameJob(videos::shots(v), dir, v.row);
    job.scan.distanceFromVideoToStart = 500;
    job.scan.distanceToBeScanned = 10;
    const ScanRun got = scan(job, dir);
    ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
    EXPECT_EQ(got.file.markerTicks, (std::vector<std::int64_t>{0, exactTick(3, 500)}));
    EXPECT_EQ(got.progress, std::vector<double>{100.0});  // only the one after writing
}

// The frames an edit list hides are no frames of the video: both scans and the probe count what a
// viewer sees.
TEST(SeekKeyFrames, TheTrimmedPreRollIsNotCounted) {
    const auto video = videos::trimmedShots();
    TempDir dir;
    Job job = keyFrameJob(video, dir, 3);
    EXPECT_EQ(job.scan.video.totalVideoLengthInFrames, 85);
    job.scan.distanceToBeScanned = 85;
    const ScanRun keys = scan(job, dir);
    ASSERT_EQ(keys.outcome, ScanOutcome::Written) << keys.status;
    EXPECT_EQ(keys.result.signal.keyFrames, (std::vector<std::int64_t>{7, 19, 26, 38, 45, 57, 69, 81}));
    EXPECT_EQ(keys.file.markerTicks,
              (std::vector<std::int64_t>{0, exactTick(3, 7), exactTick(3, 26), exactTick(3, 45)}));

    TempDir dir2;
    job.mode = ScanMode::CompareFrames;
    const ScanRun compared = scan(job, dir2);
    ASSERT_EQ(compared.outcome, ScanOutcome::Written) << compared.status;
    EXPECT_EQ(compared.result.examined, 85);
    EXPECT_EQ(compared.file.markerTicks, (std::vector<std::int64_t>{0, 0, exactTick(3, 26), exactTick(3, 45)}));
}

// A key frame whose packet carries no presentation time lies where it is shown, after the
// B-frames decoded after it, not at its decode time.
TEST(SeekKeyFrames, AKeyFrameWithoutAPresentationTimeLiesWhereItIsShown) {
    const auto video = videos::openGopMpeg2();
    TempDir dir;
    Job job = keyFrameJob(video, dir, 3);
    EXPECT_EQ(job.scan.video.totalVideoLengthInFrames, 200);
    EXPECT_FALSE(job.scan.video.variableRate);
    job.scan.distanceToBeScanned = 200;
    const ScanRun keys = scan(job, dir);
    ASSERT_EQ(keys.outcome, ScanOutcome::Written) << keys.status;
    EXPECT_EQ(keys.result.signal.keyFrames, (std::vector<std::int64_t>{24, 48, 72, 96, 110, 134, 158, 182}));
    EXPECT_EQ(keys.file.markerTicks, (std::vector<std::int64_t>{0, exactTick(3, 110)}));

    TempDir dir2;
    job.mode = ScanMode::CompareFrames;
    const ScanRun compared = scan(job, dir2);
    ASSERT_EQ(compared.outcome, ScanOutcome::Written) << compared.status;
    EXPECT_EQ(compared.file.markerTicks, (std::vector<std::int64_t>{0, 0, exactTick(3, 110)}));
}

TEST(SeekKeyFrames, EveryFrameAKeyFrameGivesNoCut) {
    TempDir dir;
    Job job = keyFrameJob(videos::intraShots(), dir, 3);
    job.scan.distanceToBeScanned = 89;
    const ScanRun got = scan(job, dir);
    ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
    EXPECT_TRUE(got.counts.empty());
    EXPECT_EQ(got.file.markerTicks, (std::vector<std::int64_t>{0}));
}

TEST(SeekKeyFrames, AbortWritesNoFile) {
    TempDir dir;
    Job job = keyFrameJob(videos::shots(kShotVideos[0]), dir, 3);
    job.scan.distanceToBeScanned = 89;
    const ScanRun got = scan(job, dir, true);
    EXPECT_EQ(got.outcome, ScanOutcome::Aborted);
    EXPECT_EQ(got.status, "scanning...  \n\nProcess aborted.  .mid file not written.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "markers.mid"));
}

// Without samples to walk (a job no probe could make), the scan says it cannot run.
TEST(SeekKeyFrames, WithoutSamplesGivesTheSampleCursorMessage) {
    TempDir dir;
    Job job;
    job.rateRow = 3;
    job.mode = ScanMode::SeekKeyFrames;
    job.midFileTempName = "markers";
    job.scan.video.codecFrameFactor = 512;
    job.scan.video.totalVideoLengthInFrames = 89;
    job.scan.distanceToBeScanned = 89;
    const ScanRun got = scan(job, dir);
    EXPECT_EQ(got.outcome, ScanOutcome::Failed);
    EXPECT_EQ(got.status, std::string("scanning...  \n\n") + msg::kNoSampleCursors);
    EXPECT_FALSE(std::filesystem::exists(dir / "markers.mid"));
}

TEST(SeekKeyFrames, ReturnsItsCutsAndTheKeyFramesItPassed) {
    TempDir dir;
    Job job = keyFrameJob(videos::shots(kShotVideos[0]), dir, 3);
    job.scan.distanceToBeScanned = 89;
    RecordingProgress progress;
    const std::atomic<bool> stop{false};
    const ScanResult result = seekKeyFrames(job.scan, progress, stop);
    ASSERT_EQ(result.end, ScanEnd::Finished);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_EQ(result.signal.keyFrameInterval, 12);
    EXPECT_EQ(result.signal.keyFrames, (std::vector<std::int64_t>{12, 24, 31, 43, 50, 62, 74, 86}));
    const std::int64_t unit = job.scan.video.codecFrameFactor;
    EXPECT_EQ(result.cuts, (std::vector<Cut>{{31, 31 * unit}, {50, 50 * unit}}));
    EXPECT_EQ(result.examined, 89);
}

}  // namespace
}  // namespace kestrin
