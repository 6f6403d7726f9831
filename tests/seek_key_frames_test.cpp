/*
 * Runs the key-frame scan on small generated videos and checks what it leaves behind: the outcome,
 * the status text, the posted cut counts and progress, and the markers in the MIDI file. Each test
 * fills a job, usually from a probe of the video, sets the stretch to scan and hands both to the
 * shared runner, which calls the scan and then reads the written file back. Expected ticks are
 * computed apart from the scan, with integer arithmetic.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "scan/seek_key_frames.h"
#include "scan_fixtures.h"
#include "support/log_capture.h"

namespace kestrin {
namespace {

using namespace test;


ScanRun scan(const ScanJob& job, const TempDir& dir, bool abort = false) { return runScan(seekKeyFrames, job, dir, abort); }

TEST(SeekKeyFrames, MarksTheKeyFramesOffTheCadence) {
    for (const auto& v : kShotVideos) {
        // A fresh folder for each video: the runner reads any markers.mid it finds there, so a
        // shared one could pass off an earlier video's markers as this one's.
        TempDir dir;
        ScanJob job = jobFor(makeShotVideo(v), dir.path(), v.row);
        // The index of the last frame, not the count: 90 frames run from 0 to 89.
        ASSERT_EQ(job.totalVideoLengthInFrames, 89) << v.file;
        // Shifts every marker by 1000 frames. At row 1 the join at 31 becomes frame 1031, and 1031
        // * 640.64 = 660499.84 rounds to tick 660500.
        job.distanceFromSessionToVideo = 1000;
        job.distanceToBeScanned = 89;
        LogCapture log;
        const ScanRun got = scan(job, dir);
        ASSERT_EQ(got.outcome, ScanOutcome::Written) << v.file << got.status;
        EXPECT_EQ(log.count("can provide sample cursors."), 1);
        // The word "scanning..." is gone from the front on success, while the blanks and line
        // breaks after it stay.
        EXPECT_EQ(got.status, "  \n\nSuccess! .mid file written\n");
        // Key frames at 12 and 24 keep the cadence; the joins at 31 and 50 break it; 43, 62, 74
        // and 86 are regular again, counted from the join before them.
        EXPECT_EQ(got.file.markerTicks, (std::vector<std::int64_t>{exactTick(v.row, 1000), exactTick(v.row, 1031),
                                                                   exactTick(v.row, 1050)}))
            << v.file;
        // The count posted is the running total of cuts; the marker at the video's start is not
        // among them.
        EXPECT_EQ(got.counts, (std::vector<std::int32_t>{1, 2}));
        ASSERT_FALSE(got.progress.empty());
        EXPECT_DOUBLE_EQ(got.progress.back(), 100.0);
    }
}

TEST(SeekKeyFrames, ScanStartOffTheGridAndScanEnd) {
    const auto& v = kShotVideos[0];
    TempDir dir;
    ScanJob job = jobFor(makeShotVideo(v), dir.path(), v.row);
    job.distanceFromVideoToStart = 5;  // the key frame at 12 lies 7 samples on: off the cadence
    job.distanceToBeScanned = 40;      // to frame 45: the join at 50 lies beyond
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
    ScanJob job = jobFor(makeShotVideo(v), dir.path(), v.row);
    // The last sample is 89, so there is none to visit, yet the scan start still gets its marker
    // at 500 * 768 = tick 384000.
    job.distanceFromVideoToStart = 500;
    job.distanceToBeScanned = 10;
    const ScanRun got = scan(job, dir);
    ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
    EXPECT_EQ(got.file.markerTicks, (std::vector<std::int64_t>{0, exactTick(3, 500)}));
    EXPECT_EQ(got.progress, std::vector<double>{100.0});  // only the one after writing
}

TEST(SeekKeyFrames, EveryFrameAKeyFrameGivesNoCut) {
    TempDir dir;
    // MJPEG codes each frame on its own, so key frames lie one sample apart throughout and the
    // joins at 31 and 50 do not stand out.
    const auto intra = fixtureVideo("intra.mov", shotsArgs(kThreeShots, "160x120", "25") + " -c:v mjpeg");
    ScanJob job = jobFor(intra, dir.path(), 3);
    job.distanceToBeScanned = 89;
    const ScanRun got = scan(job, dir);
    ASSERT_EQ(got.outcome, ScanOutcome::Written) << got.status;
    EXPECT_TRUE(got.counts.empty());
    EXPECT_EQ(got.file.markerTicks, (std::vector<std::int64_t>{0}));
}

TEST(SeekKeyFrames, AbortWritesNoFile) {
    TempDir dir;
    ScanJob job = jobFor(makeShotVideo(kShotVideos[0]), dir.path(), 3);
    job.distanceToBeScanned = 89;
    const ScanRun got = scan(job, dir, true);
    EXPECT_EQ(got.outcome, ScanOutcome::Aborted);
    // Unlike on success, the "scanning..." line stays and the message follows it.
    EXPECT_EQ(got.status, "scanning...  \n\nProcess aborted.  .mid file not written.\n");
    EXPECT_EQ(got.shows, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "markers.mid"));
}

TEST(SeekKeyFrames, FilesThatAreNoVideoGiveTheSampleCursorMessage) {
    TempDir dir;
    { std::ofstream(dir / "notes.mp4") << "this is not a video\n"; }
    const auto good = makeShotVideo(kShotVideos[0]);
    std::filesystem::copy_file(good, dir / "cut.mp4");
    std::filesystem::resize_file(dir / "cut.mp4", std::filesystem::file_size(good) / 3);
    const auto audio = fixtureVideo("tone.m4a", "-f lavfi -i sine=duration=1 -c:a aac");
    for (const auto& file : {dir / "notes.mp4", dir / "cut.mp4", audio, dir / "missing.mp4", dir.path()}) {
        // Filled by hand because jobFor expects its probe to succeed, which these files are not
        // meant to allow.
        ScanJob job;
        job.videoFile = file;
        job.fileName = "markers";
        job.codecFrameFactor = 512;
        job.totalVideoLengthInFrames = 89;
        job.distanceToBeScanned = 89;
        const ScanRun got = scan(job, dir);
        EXPECT_EQ(got.outcome, ScanOutcome::Failed) << file;
        EXPECT_EQ(got.status, std::string("scanning...  \n\n") + kNoSampleCursors) << file;
        EXPECT_FALSE(std::filesystem::exists(dir / "markers.mid")) << file;
    }
}

}  // namespace
}  // namespace kestrin
