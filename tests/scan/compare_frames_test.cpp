#include <gtest/gtest.h>

#include <fstream>

#include "scan/compare_frames.h"
#include "scan/compare_rule.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;
using videos::kShotVideos;

ScanRun scan(const Job& job, const TempDir& dir, bool abort = false) { return runScan(job, dir, abort); }

TEST(CompareFrames, FindsExactlyTheKnownCutsAtEveryRateAndContainer) {
    for (const auto& v : kShotVideos) {
        TempDir dir;
        Job job = jobFor(videos::shots(v), dir.path(), v.row);
        job.distanceFromSessionToVideo = 3600 * 25 + 13;  // an hour and a bit before the video
        job.scan.distanceToBeScanned = 90;
        const ScanRun got = scan(job, dir);
        ASSERT_EQ(got.outcome, ScanOutcome::Written) << v.file << got.status;
        EXPECT_EQ(got.status, "  \n\nSUCCESS! .mid file written\n" + (dir / "markers.mid").string() + "\n") << v.file;
        ASSERT_TRUE(got.file.ok) << got.file.error;
        const std::int64_t s = job.distanceFromSessionToVideo;
        // The video-start marker, the first frame (brighter than the sensitivity against the
        // zero it is compared with) on the same tick, and the two joins.
        EXPECT_EQ(got.file.markerTicks, (std::vector<std::int64_t>{exactTick(v.row, s), exactTick(v.row, s),
                                                                   exactTick(v.row, s + 31), exactTick(v.row, s + 50)}))
            << v.file;
        EXPECT_EQ(got.counts, (std::vector<std::int32_t>{1, 2, 3})) << v.file;
        ASSERT_EQ(got.progress.size(), 90u) << v.file;
        EXPECT_DOUBLE_EQ(got.progress.front(), 100.0 / 90) << v.file;
        EXPECT_DOUBLE_EQ(got.progress.back(), 100.0) << v.file;
    }
}

TEST(CompareFrames, ScanStartInsideAGroupOfPicturesAndScanEnds) {
    const auto& v = kShotVideos[0];  // B-frames, key frames every 12 and at the joins
    TempDir dir;
    Job job = jobFor(videos::shots(v), dir.path(), v.row);
    job.scan.distanceFromVideoToStart = 40;  // a B or P frame of the third shot
    job.scan.distanceToBeScanned = 9;        // ends on frame 48, before the join at 50
    ScanRun got = scan(job, dir);
    ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
    // The start frame is examined first: it is the only cut (against zero), on the scan start.
    EXPECT_EQ(got.file.markerTicks, (std::vector<std::int64_t>{0, exactTick(3, 40), exactTick(3, 40)}));
    EXPECT_EQ(got.progress.size(), 9u);
    EXPECT_DOUBLE_EQ(got.progress.back(), 100.0);

    TempDir dir2;
    job.scan.distanceFromVideoToStart = 45;
    job.scan.distanceToBeScanned = 1000;  // beyond the end of the video
    got = scan(job, dir2);
    ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
    EXPECT_EQ(got.file.markerTicks,
              (std::vector<std::int64_t>{0, exactTick(3, 45), exactTick(3, 45), exactTick(3, 50)}));
    ASSERT_EQ(got.progress.size(), 46u);  // 45 frames, then the end of the video
    EXPECT_DOUBLE_EQ(got.progress[44], 45 * 100.0 / 1000);
    EXPECT_DOUBLE_EQ(got.progress.back(), 100.0);
}

TEST(CompareFrames, SensitivityIsAStrictThreshold) {
    // Two flat shots whose averages differ by a known amount in one channel.
    TempDir probeDir;
    Job job = jobFor(videos::twoLevels(), probeDir.path(), 3);
    job.scan.distanceToBeScanned = 20;
    // 15 x 11 samples over 16 x 12 cells: the averages are 128 and 148 scaled by 165/192.
    const std::int32_t gray = 128 * 165 / 192, blue = 148 * 165 / 192, step = blue - gray;
    struct Case { std::int32_t sensitivity; std::vector<std::int32_t> counts; };
    const Case cases[] = {{step, {1}}, {step - 1, {1, 2}}, {gray, {}}, {gray - 1, {1}}};
    for (const auto& c : cases) {
        TempDir dir;
        job.scan.sensitivity = c.sensitivity;
        const ScanRun got = scan(job, dir);
        ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
        EXPECT_EQ(got.counts, c.counts) << c.sensitivity;
    }
}

TEST(CompareFrames, TinyPictures) {
    TempDir dir;
    Job job = jobFor(videos::tinyPicture(10), dir.path(), 3);
    job.scan.distanceToBeScanned = 20;
    job.scan.sensitivity = 0;
    ScanRun got = scan(job, dir);
    ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
    EXPECT_TRUE(got.counts.empty());  // one cell, no sample: every average is 0
    EXPECT_EQ(got.file.markerTicks, (std::vector<std::int64_t>{0}));

    TempDir dir2;
    job = jobFor(videos::tinyPicture(9), dir2.path(), 3);
    job.scan.distanceToBeScanned = 20;
    got = scan(job, dir2);
    EXPECT_EQ(got.outcome, ScanOutcome::Failed);
    EXPECT_EQ(got.status, "scanning...  \n\nPixel buffer could not instantiate.\n");
    EXPECT_TRUE(got.progress.empty());
    EXPECT_FALSE(std::filesystem::exists(dir2 / "markers.mid"));
}

TEST(CompareFrames, AbortWritesNoFile) {
    TempDir dir;
    Job job = jobFor(videos::shots(kShotVideos[0]), dir.path(), 3);
    job.scan.distanceToBeScanned = 90;
    const ScanRun got = scan(job, dir, true);
    EXPECT_EQ(got.outcome, ScanOutcome::Aborted);
    EXPECT_EQ(got.status, "scanning...  \n\nProcess aborted.  .mid file not written.\n");
    EXPECT_TRUE(got.progress.empty());  // the flag is polled before the first progress
    EXPECT_FALSE(std::filesystem::exists(dir / "markers.mid"));
}

TEST(CompareFrames, FilesThatAreNoVideoEndWithTheReaderError) {
    TempDir dir;
    const auto good = videos::shots(kShotVideos[0]);
    { std::ofstream(dir / "notes.mp4") << "this is not a video\n"; }
    std::filesystem::copy_file(good, dir / "cut.mp4");
    std::filesystem::resize_file(dir / "cut.mp4", std::filesystem::file_size(good) / 3);
    const auto audio = videos::tone();
    for (const auto& file : {dir / "notes.mp4", dir / "cut.mp4", audio, dir / "missing.mp4", dir.path()}) {
        Job job;
        job.rateRow = 3;
        job.midFileTempName = "markers";
        job.scan.videoFile = file;
        job.scan.video.timeScale = 12800;
        job.scan.video.codecFrameFactor = 512;
        job.scan.distanceToBeScanned = 90;
        const ScanRun got = scan(job, dir);
        // A cut-off file may still give its first frames; the others cannot be read at all.
        if (got.outcome == ScanOutcome::Written) {
            EXPECT_EQ(file, dir / "cut.mp4");
            std::filesystem::remove(dir / "markers.mid");
            continue;
        }
        EXPECT_EQ(got.outcome, ScanOutcome::Failed) << file;
        EXPECT_EQ(got.status.rfind("scanning...  \n\nAsset Reader error:\n", 0), 0u) << file << got.status;
        EXPECT_GT(got.status.size(), std::string("scanning...  \n\nAsset Reader error:\n\n").size()) << got.status;
        EXPECT_EQ(got.status.back(), '\n');
        EXPECT_FALSE(std::filesystem::exists(dir / "markers.mid")) << file;
    }
}

// The scan itself only detects: the cuts and what it saw of every frame come back, nothing is
// written until the run reports the result.
TEST(CompareFrames, ReturnsItsCutsAndTheSignalItSaw) {
    const auto& v = kShotVideos[0];
    TempDir dir;
    Job job = jobFor(videos::shots(v), dir.path(), v.row);
    job.scan.distanceFromVideoToStart = 20;
    job.scan.distanceToBeScanned = 60;
    RecordingProgress progress;
    const std::atomic<bool> stop{false};
    const ScanResult result = compareFrames(job.scan, progress, stop);
    ASSERT_EQ(result.end, ScanEnd::Finished);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    const std::int64_t unit = job.scan.video.codecFrameFactor;
    // The first examined frame against nothing, then the joins at 31 and 50, 11 and 30 frames on.
    EXPECT_EQ(result.cuts, (std::vector<Cut>{{0, 20 * unit}, {11, 31 * unit}, {30, 50 * unit}}));
    EXPECT_EQ(result.examined, 60);
    ASSERT_EQ(result.signal.averages.size(), 60u);
    ASSERT_EQ(result.signal.times.size(), 60u);
    for (std::size_t i = 0; i < 60; ++i) EXPECT_EQ(result.signal.times[i], static_cast<std::int64_t>(20 + i) * unit);
    // Red, then the blue shot 0x2040c0 (grain moves each level a little).
    const auto& red = result.signal.averages[0];
    const auto& blue = result.signal.averages[15];
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[2], 40);
    EXPECT_LT(blue[0], 60);
    EXPECT_GT(blue[2], 160);
}

// The cuts at any sensitivity follow from the averages alone, as a fresh scan finds them.
TEST(CompareFrames, CutsDeriveAgainFromTheKeptAveragesAtAnotherSensitivity) {
    TempDir dir;
    Job job = jobFor(videos::twoLevels(), dir.path(), 3);
    job.scan.distanceToBeScanned = 20;
    RecordingProgress progress;
    const std::atomic<bool> stop{false};
    job.scan.sensitivity = 10;
    const ScanResult first = compareFrames(job.scan, progress, stop);
    ASSERT_EQ(first.end, ScanEnd::Finished);
    EXPECT_EQ(compareCuts(first.signal, 10), first.cuts);
    for (std::int32_t sensitivity : {0, 5, 16, 17, 109, 110, 200}) {
        job.scan.sensitivity = sensitivity;
        const ScanResult fresh = compareFrames(job.scan, progress, stop);
        EXPECT_EQ(compareCuts(first.signal, sensitivity), fresh.cuts) << sensitivity;
    }
}

}  // namespace
}  // namespace kestrin
