#include <gtest/gtest.h>

#include <fstream>

#include "scan/compare_frames.h"
#include "scan_fixtures.h"

namespace kestrin {
namespace {

using namespace test;


ScanRun scan(const ScanJob& job, const TempDir& dir, bool abort = false) { return runScan(compareFrames, job, dir, abort); }

TEST(CompareFrames, FindsExactlyTheKnownCutsAtEveryRateAndContainer) {
    for (const auto& v : kShotVideos) {
        TempDir dir;
        ScanJob job = jobFor(makeShotVideo(v), dir.path(), v.row);
        job.distanceFromSessionToVideo = 3600 * 25 + 13;  // an hour and a bit before the video
        job.distanceToBeScanned = 90;
        const ScanRun got = scan(job, dir);
        ASSERT_EQ(got.outcome, ScanOutcome::Written) << v.file << got.status;
        EXPECT_EQ(got.status, "  \n\nSUCCESS! .mid file written\n") << v.file;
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
    ScanJob job = jobFor(makeShotVideo(v), dir.path(), v.row);
    job.distanceFromVideoToStart = 40;  // a B or P frame of the third shot
    job.distanceToBeScanned = 9;        // ends on frame 48, before the join at 50
    ScanRun got = scan(job, dir);
    ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
    // The start frame is examined first: it is the only cut (against zero), on the scan start.
    EXPECT_EQ(got.file.markerTicks, (std::vector<std::int64_t>{0, exactTick(3, 40), exactTick(3, 40)}));
    EXPECT_EQ(got.progress.size(), 9u);
    EXPECT_DOUBLE_EQ(got.progress.back(), 100.0);

    TempDir dir2;
    job.distanceFromVideoToStart = 45;
    job.distanceToBeScanned = 1000;  // beyond the end of the video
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
    const auto video = fixtureVideo("levels.mkv", "-filter_complex \"color=c=0x808080:s=160x120:r=25:d=0.4[a];"
                                                  "color=c=0x808094:s=160x120:r=25:d=0.4[b];[a][b]concat=n=2:v=1:a=0,"
                                                  "format=rgb24[v]\" -map \"[v]\" -c:v ffv1 -pix_fmt gbrp");
    TempDir probeDir;
    ScanJob job = jobFor(video, probeDir.path(), 3);
    job.distanceToBeScanned = 20;
    // 15 x 11 samples over 16 x 12 cells: the averages are 128 and 148 scaled by 165/192.
    const std::int32_t gray = 128 * 165 / 192, blue = 148 * 165 / 192, step = blue - gray;
    struct Case { std::int32_t sensitivity; std::vector<std::int32_t> counts; };
    const Case cases[] = {{step, {1}}, {step - 1, {1, 2}}, {gray, {}}, {gray - 1, {1}}};
    for (const auto& c : cases) {
        TempDir dir;
        job.sensitivity = c.sensitivity;
        const ScanRun got = scan(job, dir);
        ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
        EXPECT_EQ(got.counts, c.counts) << c.sensitivity;
    }
}

TEST(CompareFrames, TinyPictures) {
    TempDir dir;
    const auto ten = fixtureVideo("ten.mp4", "-f lavfi -i testsrc2=size=10x10:rate=25 -frames:v 20 -c:v libx264 -pix_fmt yuv444p");
    ScanJob job = jobFor(ten, dir.path(), 3);
    job.distanceToBeScanned = 20;
    job.sensitivity = 0;
    ScanRun got = scan(job, dir);
    ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
    EXPECT_TRUE(got.counts.empty());  // one cell, no sample: every average is 0
    EXPECT_EQ(got.file.markerTicks, (std::vector<std::int64_t>{0}));

    TempDir dir2;
    const auto nine = fixtureVideo("nine.mp4", "-f lavfi -i testsrc2=size=9x9:rate=25 -frames:v 20 -c:v libx264 -pix_fmt yuv444p");
    job = jobFor(nine, dir2.path(), 3);
    job.distanceToBeScanned = 20;
    got = scan(job, dir2);
    EXPECT_EQ(got.outcome, ScanOutcome::Failed);
    EXPECT_EQ(got.status, "scanning...  \n\nPixel buffer could not instantiate.\n");
    EXPECT_EQ(got.shows, 1);
    EXPECT_EQ(got.idles, 1);
    EXPECT_TRUE(got.progress.empty());
    EXPECT_FALSE(std::filesystem::exists(dir2 / "markers.mid"));
}

TEST(CompareFrames, AbortWritesNoFile) {
    TempDir dir;
    ScanJob job = jobFor(makeShotVideo(kShotVideos[0]), dir.path(), 3);
    job.distanceToBeScanned = 90;
    const ScanRun got = scan(job, dir, true);
    EXPECT_EQ(got.outcome, ScanOutcome::Aborted);
    EXPECT_EQ(got.status, "scanning...  \n\nProcess aborted.  .mid file not written.\n");
    EXPECT_EQ(got.shows, 1);
    EXPECT_TRUE(got.progress.empty());  // the flag is polled before the first progress
    EXPECT_FALSE(std::filesystem::exists(dir / "markers.mid"));
}

TEST(CompareFrames, FilesThatAreNoVideoEndWithTheReaderError) {
    TempDir dir;
    const auto good = makeShotVideo(kShotVideos[0]);
    { std::ofstream(dir / "notes.mp4") << "this is not a video\n"; }
    std::filesystem::copy_file(good, dir / "cut.mp4");
    std::filesystem::resize_file(dir / "cut.mp4", std::filesystem::file_size(good) / 3);
    const auto audio = fixtureVideo("tone.m4a", "-f lavfi -i sine=duration=1 -c:a aac");
    for (const auto& file : {dir / "notes.mp4", dir / "cut.mp4", audio, dir / "missing.mp4", dir.path()}) {
        ScanJob job;
        job.videoFile = file;
        job.folder = dir.path();
        job.fileName = "markers";
        job.timeScale = 12800;
        job.codecFrameFactor = 512;
        job.distanceToBeScanned = 90;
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

}  // namespace
}  // namespace kestrin
