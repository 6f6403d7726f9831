// Every decoding scan runs on the scan driver: a stop ends it on the frame it was asked during,
// and none reads past the video's end as the probe measured it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "conform/version_reader.h"
#include "scan/compare_frames.h"
#include "scan/detect_shots.h"
#include "scan/frame_reader.h"
#include "scan/shot_detector.h"
#include "scan/video_probe.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;

// Asks for the stop while frame `frame` is read: before the scan when it is the first, else as
// the progress of the frame before it is told.
class StopOnFrame : public ScanProgress {
public:
    StopOnFrame(std::int64_t frame, StopFlag& stop) : frame_(frame), stop_(stop) { stop_.store(frame == 0); }
    void progress(double) override {
        if (++told_ == frame_) stop_.store(true);
    }
    void cutCount(std::int32_t) override {}

private:
    std::int64_t frame_;
    StopFlag& stop_;
    std::int64_t told_ = 0;
};

struct Scan {
    const char* what;
    ScanResult (*run)(const ScanJob&, ScanProgress&, const StopFlag&);
    std::size_t (*seen)(const ScanSignal&);  // the frames its own signal holds
};
const Scan kScans[] = {
    {"compare frames", compareFrames, [](const ScanSignal& s) { return s.averages.size(); }},
    {"detect shots", detectShots, [](const ScanSignal& s) { return s.shots.size(); }},
};

// The shot scan scores its pictures on threads of its own, stretch by stretch; its signal is
// that of one pass over the video, frame for frame.
TEST(ScanDriver, TheShotScansSignalIsOnePassOverTheVideo) {
    const auto& v = videos::kShotVideos[0];
    TempDir dir;
    Job job = jobFor(videos::shots(v), dir.path(), v.row);
    job.scan.distanceToBeScanned = job.scan.video.totalVideoLengthInFrames;
    RecordingProgress progress;
    const StopFlag stop{false};
    const ScanResult r = detectShots(job.scan, progress, stop);
    ASSERT_EQ(r.end, ScanEnd::Finished);
    auto reader = FrameReader::open(job.scan.videoFile, MediaTime{0, 1});
    ASSERT_TRUE(reader) << reader.error().detail;
    ShotScorer scorer;
    std::vector<ShotSignal> once;
    while (const VideoFrame* frame = (*reader)->next()) once.push_back(scorer.add(*frame));
    ASSERT_EQ(once.size(), 90u);
    EXPECT_TRUE(r.signal.shots == once);
}

TEST(ScanDriver, AStopEndsEachScanOnTheFrameItWasAskedDuring) {
    const auto& v = videos::kShotVideos[0];  // 90 frames at 25 fps, B-frames
    TempDir dir;
    const Job job = jobFor(videos::shots(v), dir.path(), v.row);
    const std::int64_t length = job.scan.video.totalVideoLengthInFrames;
    ASSERT_EQ(length, 90);
    ScanJob whole = job.scan;
    whole.distanceToBeScanned = length;
    const std::int64_t unit = whole.video.codecFrameFactor;
    // The first frames, either side of the version reader's old reporting step, a join, the last.
    for (const std::int64_t frame : {0, 1, 2, 15, 16, 17, 31, 50, 88, 89}) {
        SCOPED_TRACE("stop asked during frame " + std::to_string(frame));
        const std::size_t read = static_cast<std::size_t>(frame) + 1;
        for (const auto& scan : kScans) {
            SCOPED_TRACE(scan.what);
            StopFlag stop;
            StopOnFrame progress(frame, stop);
            const ScanResult r = scan.run(whole, progress, stop);
            EXPECT_EQ(r.end, ScanEnd::Aborted);
            EXPECT_EQ(r.examined, frame + 1);
            EXPECT_EQ(scan.seen(r.signal), read);
            ASSERT_EQ(r.signal.times.size(), read);
            EXPECT_EQ(r.signal.times.back(), frame * unit);
            for (const Cut& cut : r.cuts) EXPECT_LE(cut.frame, frame);
        }
        for (const bool withShots : {false, true}) {
            StopFlag stop{frame == 0};
            const auto r = readVersion(whole.videoFile, whole.video, withShots, stop, [&](std::int64_t n) {
                if (n == frame) stop.store(true);
            });
            ASSERT_TRUE(r) << r.error().detail;
            EXPECT_TRUE(r->stopped);
            EXPECT_EQ(r->prints.size(), read);
            EXPECT_EQ(r->shots.size(), withShots ? read : 0u);
        }
    }
}

TEST(ScanDriver, AStopAfterTheLastFrameComesTooLate) {
    const auto& v = videos::kShotVideos[0];
    TempDir dir;
    Job job = jobFor(videos::shots(v), dir.path(), v.row);
    job.scan.distanceToBeScanned = 40;
    StopFlag stop;
    StopOnFrame progress(40, stop);
    const ScanResult r = compareFrames(job.scan, progress, stop);
    EXPECT_EQ(r.end, ScanEnd::Finished);
    EXPECT_EQ(r.examined, 40);
}

// A version that grew since its probe, as a render still being written does: it is read to the
// end the probe measured, the frames its length and the progress were counted by.
TEST(ScanDriver, AVersionIsReadToTheVideosEndAsTheProbeMeasuredIt) {
    TempDir dir;
    const auto file = dir / "version.mp4";
    std::filesystem::copy_file(videos::lastFrameCut(), file);  // 31 frames at 25 fps
    const auto probe = probeVideo(file);
    ASSERT_TRUE(probe) << probe.error().detail;
    ASSERT_EQ(probe->frameCount, 31);
    std::filesystem::copy_file(videos::shots(videos::kShotVideos[0]), file,  // 90 frames at 25 fps
                               std::filesystem::copy_options::overwrite_existing);
    const StopFlag stop{false};
    for (const bool withShots : {false, true}) {
        std::int64_t told = 0;
        const auto read = readVersion(file, videoTimingOf(*probe), withShots, stop, [&](std::int64_t n) { told = n; });
        ASSERT_TRUE(read) << read.error().detail;
        EXPECT_FALSE(read->stopped);
        EXPECT_EQ(read->prints.size(), 31u);
        EXPECT_EQ(read->shots.size(), withShots ? 31u : 0u);
        EXPECT_EQ(told, 31);
    }
    // Probed afresh, the whole of it.
    const auto fresh = readVersion(file, false, stop, {});
    ASSERT_TRUE(fresh) << fresh.error().detail;
    EXPECT_EQ(fresh->prints.size(), 90u);
}

}  // namespace
}  // namespace kestrin
