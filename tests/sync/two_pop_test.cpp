// The 2-pop in a video's sound, found on its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "scan/two_pop.h"
#include "support/scan_runner.h"
#include "support/sync_videos.h"

namespace kestrin {
namespace {

using namespace test;

TEST(TwoPop, TheBeepIsFoundOnItsFrameAtEveryRateAndNoneInSoundWithoutOne) {
    for (const auto& v : videos::soundVideos()) {
        SCOPED_TRACE(v.what);
        auto sound = readSoundStart(videos::sound(v), kTwoPopSearchSeconds);
        ASSERT_TRUE(sound) << sound.error().detail;
        EXPECT_GT(sound->samples.size(), 5u * 48000u);
        // The track's start, or up to the AAC encoder's priming (1024 samples) before it where the
        // container keeps those with their own time; the pop's time below shows the two agree.
        EXPECT_LE(sound->start, v.soundLateMs / 1000.0 + 0.001);
        EXPECT_GE(sound->start, v.soundLateMs / 1000.0 - 0.025);
        const auto pop = findTwoPop(*sound, {v.rateNum, v.rateDen});
        if (v.popFrame < 0) {
            EXPECT_FALSE(pop) << "found at frame " << pop->frame;
            continue;
        }
        ASSERT_TRUE(pop);
        EXPECT_EQ(pop->frame, v.popFrame);
        // Its start within a quarter of a frame of the frame's.
        const double frameStart = static_cast<double>(v.popFrame * v.rateDen) / static_cast<double>(v.rateNum);
        EXPECT_NEAR(pop->time, frameStart, 0.25 * static_cast<double>(v.rateDen) / static_cast<double>(v.rateNum));
    }
}

TEST(TwoPop, TheConsoleTellsWhereThePopIsAgainstTheFirstFrameOfActionAfterEachScan) {
    struct Case {
        const char* video;
        std::size_t row;
        Timecode videoStart;
        ScanMode mode;
        std::string line;  // the console's 2-pop line; empty for none
    };
    const Case cases[] = {
        {"25 in silence", 3, {0, 59, 56, 0}, ScanMode::CompareFrames, "2-pop at 00:59:58:00, 2 s before 01:00:00:00: in sync\n"},
        {"25 in silence", 3, {0, 59, 55, 24}, ScanMode::DetectShots,
         "2-pop at 00:59:57:24, 2 s before 01:00:00:00: 1 frame early\n"},
        {"30 in silence", 0, {0, 59, 56, 23}, ScanMode::CompareFrames, "2-pop at 00:59:58:00, 2 s before 01:00:00:00: in sync\n"},
        {"24 under room tone", 4, {1, 59, 55, 23}, ScanMode::CompareFrames,
         "2-pop at 01:59:58:12, 2 s before 02:00:00:00: 12 frames late\n"},
        {"29.97 under room tone", 2, {0, 59, 56, 0}, ScanMode::CompareFrames,
         "2-pop at 00:59:58;00, 2 s before 01:00:00;00: in sync\n"},
        {"no pop, room tone", 3, {0, 59, 56, 0}, ScanMode::CompareFrames, ""},
    };
    const auto& all = videos::soundVideos();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.video + std::string(" from ") + std::to_string(c.videoStart.second()));
        const auto v = std::find_if(all.begin(), all.end(), [&](const auto& s) { return std::string(s.what) == c.video; });
        ASSERT_NE(v, all.end());
        TempDir dir;
        Job job = jobFor(videos::sound(*v), dir.path(), c.row, c.mode);
        job.scan.distanceToBeScanned = job.scan.video.totalVideoLengthInFrames;
        job.videoLength = job.scan.video.totalVideoLengthInFrames;
        job.distanceFromSessionToEnd = job.videoLength;
        job.sessionStart = c.videoStart;
        job.videoStart = c.videoStart;
        const ScanRun run = runScan(job, dir);
        ASSERT_EQ(run.outcome, ScanOutcome::Written) << run.status;
        const auto from = run.status.find("2-pop");
        EXPECT_EQ(from == std::string::npos ? std::string() : run.status.substr(from), c.line) << run.status;
    }
}

}  // namespace
}  // namespace kestrin
