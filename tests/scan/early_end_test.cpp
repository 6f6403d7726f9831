// A scan that runs out of video before its end says so; one that meets the video's end where the
// probe put it, or a scan end beyond it, does not.
#include <gtest/gtest.h>

#include <functional>

#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;

struct Video {
    const char* what;
    std::function<std::filesystem::path()> make;
    std::size_t row;
    // Frames come at one rate, so the frames examined are the frames of the stretch; at a
    // variable rate the probe's length counts in last-frame durations, which need not match.
    bool constantRate = true;
};

const Video kVideos[] = {
    {"25 fps with B-frames", [] { return videos::shots(videos::kShotVideos[0]); }, 3},
    {"29.97 MP4", [] { return videos::shots(videos::kShotVideos[1]); }, 1},
    {"23.976 MOV", [] { return videos::shots(videos::kShotVideos[2]); }, 5},
    {"24 fps MKV, demuxed", [] { return videos::shots(videos::kShotVideos[3]); }, 4},
    {"MJPEG, every frame a key frame", videos::intraShots, 3},
    {"variable frame rate", videos::phoneVfrShots, 2, false},
    {"251 frames without B-frames", videos::grey251, 3},
    {"FFV1 in MKV", videos::twoLevels, 3},
    {"MPEG-2", videos::matrixCode119, 3},
};

TEST(EarlyEnd, AScanToTheVideosEndOrBeyondEndsOnTime) {
    for (const auto& v : kVideos) {
        for (const ScanMode mode : {ScanMode::CompareFrames, ScanMode::SeekKeyFrames}) {
            // To the end as the use-last button sets it, from the start and from a later frame,
            // and to a scan end far beyond the video.
            for (const auto& [from, beyond] : {std::pair{0, false}, std::pair{1, false}, std::pair{0, true}}) {
                SCOPED_TRACE(std::string(v.what) + (mode == ScanMode::SeekKeyFrames ? ", key frames" : ", compare") +
                             ", from frame " + std::to_string(from) + (beyond ? ", end beyond the video" : ""));
                TempDir dir;
                Job job = jobFor(v.make(), dir.path(), v.row, mode);
                const std::int64_t length = job.scan.video.totalVideoLengthInFrames;
                ASSERT_GT(length, from);
                job.scan.distanceFromVideoToStart = from;
                job.scan.distanceToBeScanned = beyond ? length * 10 : length - from;
                const ScanRun got = runScan(job, dir);
                EXPECT_EQ(got.outcome, ScanOutcome::Written) << got.status;
                EXPECT_FALSE(got.result.endedEarly);
                // The key-frame scan examines the frames after its start.
                EXPECT_EQ(got.result.expected, length - from - (mode == ScanMode::SeekKeyFrames ? 1 : 0));
                if (v.constantRate) {
                    EXPECT_GE(got.result.examined, got.result.expected);
                }
            }
        }
    }
}

// The file cut short after the probe measured it: the frame comparison runs out of pictures,
// the key-frame scan out of samples once it reads the changed file's tables again.
TEST(EarlyEnd, AVideoCutShortOrReplacedSinceTheProbeEndsEarly) {
    struct Case {
        const char* what;
        ScanMode mode;
        std::function<void(const std::filesystem::path&)> change;
    };
    const Case cases[] = {
        {"cut to 60 %, compare", ScanMode::CompareFrames,
         [](const std::filesystem::path& f) {
             std::filesystem::resize_file(f, std::filesystem::file_size(f) * 6 / 10);
         }},
        {"replaced by a 20-frame video, key frames", ScanMode::SeekKeyFrames,
         [](const std::filesystem::path& f) {
             std::filesystem::copy_file(videos::tinyShots(), f, std::filesystem::copy_options::overwrite_existing);
         }},
        {"replaced by a 20-frame video, compare", ScanMode::CompareFrames,
         [](const std::filesystem::path& f) {
             std::filesystem::copy_file(videos::tinyShots(), f, std::filesystem::copy_options::overwrite_existing);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto video = dir / "video.mp4";
        std::filesystem::copy_file(videos::shots(videos::kShots25FastStart), video);
        Job job = jobFor(video, dir.path(), 3, c.mode);
        job.scan.distanceToBeScanned = 89;
        c.change(video);
        const ScanRun got = runScan(job, dir);
        EXPECT_TRUE(got.result.endedEarly);
        EXPECT_EQ(got.result.expected, 89);
        EXPECT_LT(got.result.examined, 60);
        EXPECT_EQ(got.outcome, ScanOutcome::WrittenShort) << got.status;
        const std::string warning = "Warning: the video ended before the scan end, " +
                                    std::to_string(got.result.examined) + " of 89 frames scanned.\n";
        const std::string success = c.mode == ScanMode::SeekKeyFrames ? "Success!" : "SUCCESS!";
        EXPECT_EQ(got.status, "  \n\n" + success + " .mid file written\n" + (dir / "markers.mid").string() + "\n" + warning);
        // What was found is written; the bar stops where the scan did.
        EXPECT_TRUE(got.file.ok) << got.file.error;
        ASSERT_FALSE(got.progress.empty());
        EXPECT_LT(got.progress.back(), 100.0);
    }
}

}  // namespace
}  // namespace kestrin
