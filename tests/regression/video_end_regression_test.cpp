// Found by fuzz/scans_fuzz: damaged files whose decoded frames disagree with their packets put
// cuts past the end of the video. An AVI whose index starts three frames after the track's stated
// start was counted from its first packet by the probe but from the stated start by decoding; a
// raw MPEG-2 stream with damaged stamps decodes to frames later than any packet's.
#include <gtest/gtest.h>

#include "controller/job.h"
#include "scan/compare_frames.h"
#include "scan/detect_shots.h"
#include "scan/frame_reader.h"
#include "scan/video_probe.h"

namespace kestrin {
namespace {

class NoProgress : public ScanProgress {
public:
    void progress(double) override {}
    void cutCount(std::int32_t) override {}
};

ScanJob wholeVideo(const std::filesystem::path& file, const VideoProbe& probe) {
    ScanJob job;
    job.videoFile = file;
    job.video = videoTimingOf(probe);
    job.samples = probe.samples;
    job.distanceToBeScanned = 1000;
    return job;
}

TEST(VideoEnd, DecodingCountsFromTheFrameTheProbeCountedFirst) {
    const std::filesystem::path file = KESTRIN_REGRESSION_DATA "/index_starts_late.avi";
    const auto probe = probeVideo(file);
    ASSERT_TRUE(probe) << probe.error().detail;
    const auto grid = gridOf(videoTimingOf(*probe));
    ASSERT_TRUE(grid);
    auto reader = FrameReader::open(file, MediaTime{0, grid->timeScale}, *grid);
    ASSERT_TRUE(reader) << reader.error().detail;
    ASSERT_NE((*reader)->next(), nullptr);
    EXPECT_EQ((*reader)->lastFrameTime().value, 0);
}

TEST(VideoEnd, NoScanExaminesAFramePastTheVideosEnd) {
    for (const char* name : {"/index_starts_late.avi", "/decodes_past_its_packets.m2v"}) {
        const std::filesystem::path file = std::string(KESTRIN_REGRESSION_DATA) + name;
        const auto probe = probeVideo(file);
        ASSERT_TRUE(probe) << name << ": " << probe.error().detail;
        for (std::int64_t start = 0; start < probe->frameCount; ++start) {
            ScanJob job = wholeVideo(file, *probe);
            job.distanceFromVideoToStart = start;
            NoProgress progress;
            const StopFlag stop{false};
            for (const ScanResult& result : {compareFrames(job, progress, stop), detectShots(job, progress, stop)}) {
                for (std::int64_t t : result.signal.times) EXPECT_LT(t, job.video.endTime) << name << " from " << start;
                for (const Cut& cut : result.cuts) EXPECT_LT(cut.time, job.video.endTime) << name << " from " << start;
            }
        }
    }
}

}  // namespace
}  // namespace kestrin
