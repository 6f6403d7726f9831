// Repeated and dropped frames in a moving picture, found while the picture is scanned.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "scan/repeated_frames.h"
#include "support/scan_runner.h"
#include "support/sync_videos.h"

namespace kestrin {
namespace {

using namespace test;

// Scans whole videos in both modes and compares the repeated and dropped frames found with those
// each video was made with, then checks the console lines that tell them. The later tests need no
// video: they pass hand-made frame differences, repeat positions and time stamps straight to the
// functions that pick out repeats, group them into patterns and find gaps. Frame numbers count
// from 0 throughout, and this helper reduces cuts to those numbers so that they compare with plain
// lists.
std::vector<std::int64_t> framesOf(const std::vector<Cut>& cuts) {
    std::vector<std::int64_t> out;
    for (const Cut& c : cuts) out.push_back(c.frame);
    return out;
}

// Session and video both start at 01:00:00:00, so a told timecode is that hour plus the frame
// number: frame 37 at 25 fps is 01:00:01:12. The lengths are set to the whole video so the scan
// reaches its last frame.
Job wholeVideoJob(const std::filesystem::path& video, const TempDir& dir, std::size_t row, ScanMode mode) {
    Job job = jobFor(video, dir.path(), row, mode);
    job.scan.distanceToBeScanned = job.scan.video.totalVideoLengthInFrames;
    job.videoLength = job.scan.video.totalVideoLengthInFrames;
    job.distanceFromSessionToEnd = job.videoLength;
    job.sessionStart = Timecode(1, 0, 0, 0);
    job.videoStart = Timecode(1, 0, 0, 0);
    return job;
}

TEST(PictureRepeats, EachScanFindsTheRepeatedFramesOfAMovingPictureAndNoneInACleanOrStillOne) {
    for (const auto& v : videos::pictureVideos()) {
        SCOPED_TRACE(v.what);
        for (const ScanMode mode : {ScanMode::CompareFrames, ScanMode::DetectShots}) {
            SCOPED_TRACE(mode == ScanMode::CompareFrames ? "compare frames" : "detect shots");
            TempDir dir;
            const ScanRun run = runScan(wholeVideoJob(videos::picture(v), dir, v.row, mode), dir);
            ASSERT_EQ(run.result.end, ScanEnd::Finished);
            // Without this, a scan that stopped short could pass as having found no repeats.
            ASSERT_EQ(run.result.examined, v.frames);
            EXPECT_EQ(framesOf(run.result.repeats.repeated), v.repeated);
            EXPECT_TRUE(run.result.repeats.dropped.empty());
        }
    }
}

TEST(PictureRepeats, TheConsoleTellsASingleRepeatAtItsSessionTimecodeAndAPatternOnceWithItsCadence) {
    struct Case {
        const char* what;
        std::string lines;  // the console's picture lines, in order
    };
    // Each count follows from the ends and the cadence: every 2nd frame from 00:03 (frame 3) to
    // 03:22 (frame 97) at 25 fps is (97 - 3) / 2 + 1 = 48 times. The names must match those of the
    // picture videos exactly, as they are looked up by them.
    const Case cases[] = {
        {"clean", ""},
        {"still", ""},
        {"one dropped", ""},  // closed up: nothing in the picture or its times shows it
        {"one repeated", "picture repeats frame at 01:00:01:12\n"},
        {"every 5th repeated",
         "picture repeats every 5th frame from 01:00:00:02 to 01:00:03:22 (20 times): 4 frames made 5, a rate change left in\n"},
        {"every 2nd repeated",
         "picture repeats every 2nd frame from 01:00:00:03 to 01:00:03:22 (48 times): 1 frame made 2, a rate change left in\n"},
        {"23.976 on 29.97",
         "picture repeats every 5th frame from 01:00:00:02 to 01:00:03:07 (20 times): 4 frames made 5, a rate change left in\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto& all = videos::pictureVideos();
        const auto v = std::find_if(all.begin(), all.end(), [&](const auto& p) { return std::string(p.what) == c.what; });
        // Stops the test before the iterator is dereferenced if no video has the case's name.
        ASSERT_NE(v, all.end());
        TempDir dir;
        const ScanRun run = runScan(wholeVideoJob(videos::picture(*v), dir, v->row, ScanMode::CompareFrames), dir);
        ASSERT_EQ(run.outcome, ScanOutcome::Written) << run.status;
        // Takes everything from the first picture line to the end of the status, so an unexpected
        // line after it fails the case too. With no such line the result is empty, since substr
        // would throw on npos.
        const auto from = run.status.find("picture ");
        EXPECT_EQ(from == std::string::npos ? std::string() : run.status.substr(from), c.lines) << run.status;
    }
}

TEST(PictureRepeats, AGapInTheFilesTimesIsToldAsDroppedFrames) {
    TempDir dir;
    const ScanRun run = runScan(wholeVideoJob(videos::pictureWithGap(), dir, 3, ScanMode::CompareFrames), dir);
    ASSERT_EQ(run.result.end, ScanEnd::Finished);
    ASSERT_EQ(run.result.repeats.dropped.size(), 1u);
    // The drop is placed at the first frame after the gap, and frame 37 is 25 + 12, hence
    // 01:00:01:12 below.
    EXPECT_EQ(run.result.repeats.dropped[0].at.frame, 37);
    EXPECT_EQ(run.result.repeats.dropped[0].missing, 1);
    EXPECT_TRUE(run.result.repeats.repeated.empty());
    EXPECT_NE(run.status.find("picture drops 1 frame before 01:00:01:12\n"), std::string::npos) << run.status;
}

TEST(PictureRepeats, OnlyShortRunsOfIdenticalFramesBetweenMovingOnesAreRepeats) {
    // Frames that move everywhere (3), identical ones (0), and ones between.
    const FrameDifference M{3, 3}, S{0, 0};
    struct Case {
        const char* what;
        std::vector<FrameDifference> differences;  // differences[k]: frame k + 1 against frame k
        std::vector<std::int64_t> repeated;
    };
    // The cases mark the limits from both sides: a second value of 0.75 still counts as identical
    // while 0.8 doesn't, and a run of two is a repeat while three is a hold. A run also needs
    // clearly moving frames before and after it, so one at either end of the list is left out. In
    // the first case S is differences[2], frame 3 against frame 2, so frame 3 is the repeat.
    const Case cases[] = {
        {"one", {M, M, S, M, M}, {3}},
        {"two in a row, within the decoder's noise", {M, {0.1f, 0.1f}, {0, 0.75f}, M}, {2, 3}},
        {"three in a row is a hold", {M, S, S, S, M}, {}},
        {"a picture barely moving in a part of it is not a repeat", {M, {0, 0.8f}, M}, {}},
        {"a still picture after motion", {M, M, S, S, S, S}, {}},
        {"a still picture before motion", {S, S, M, M}, {}},
        {"the first difference has nothing before it", {S, M, M}, {}},
        {"the last has nothing after it", {M, M, S}, {}},
        {"between barely moving frames", {{0.5f, 3}, S, {0.5f, 3}}, {}},
        {"still", {S, S, S, S}, {}},
        {"black held between a fade out and a cut", {M, M, {0, 0, true}, M}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(repeatedFrames(c.differences), c.repeated);
    }
}

TEST(PictureRepeats, ThreeRepeatsOrMoreAtOneDistanceAreOnePattern) {
    // The second value is ten times the frame, so a pattern that mixed up the two, or took one
    // from another repeat, would show.
    auto at = [](std::vector<std::int64_t> frames) {
        std::vector<Cut> cuts;
        for (auto f : frames) cuts.push_back({f, f * 10});
        return cuts;
    };
    using P = RepeatPattern;
    // A pattern holds its first and last repeat, the distance and the count: 4 to 19 in steps of 5
    // is 4 repeats. A repeat on its own has the same first and last, distance 0 and count 1.
    EXPECT_EQ(repeatPatterns(at({4, 9, 14, 19})), (std::vector<P>{{{4, 40}, {19, 190}, 5, 4}}));
    EXPECT_EQ(repeatPatterns(at({4, 9})), (std::vector<P>{{{4, 40}, {4, 40}, 0, 1}, {{9, 90}, {9, 90}, 0, 1}}));
    // 3 and 4 lie one apart, which doesn't grow into a pattern, so 4 must stay free to begin the
    // run 4, 9, 14; 30 is 16 further on and stands alone.
    EXPECT_EQ(repeatPatterns(at({3, 4, 9, 14, 30})),
              (std::vector<P>{{{3, 30}, {3, 30}, 0, 1}, {{4, 40}, {14, 140}, 5, 3}, {{30, 300}, {30, 300}, 0, 1}}));
    EXPECT_TRUE(repeatPatterns({}).empty());
}

TEST(PictureRepeats, OnlyAGapOfAFrameOrMoreAmongEvenStepsIsMissingFrames) {
    std::vector<std::int64_t> even;
    for (std::int64_t t = 0; t < 400; t += 10) even.push_back(t);
    auto without = [&](std::vector<std::size_t> gone) {
        std::vector<std::int64_t> out;
        for (std::size_t i = 0; i < even.size(); ++i) {
            if (std::find(gone.begin(), gone.end(), i) == gone.end()) out.push_back(even[i]);
        }
        return out;
    };
    // Positions are those in the shortened list. Without stamp 3, the stamp 40 moves to position 3
    // with one frame missing before it; without 10 to 12, stamp 130 lands at 13 - 4 = 9, and its
    // step of 40 instead of 10 means three missing.
    EXPECT_EQ(framesMissingBefore(without({3, 10, 11, 12})), (std::vector<MissingFrames>{{3, 1}, {9, 3}}));
    EXPECT_TRUE(framesMissingBefore(even).empty());
    std::vector<std::int64_t> late = even;
    // The stamp becomes 54, giving steps of 14 and 6, both well short of the 20 that one missing
    // frame would leave.
    late[5] += 4;  // a stamp rounded late is not a gap
    EXPECT_TRUE(framesMissingBefore(late).empty());
    // Steps that vary, as a phone records: no grid to miss a frame of.
    std::vector<std::int64_t> phone = {0};
    // Every third step is 25 instead of 10, longer than a one-frame gap would be, yet it recurs
    // too often for the steps to count as even.
    for (int i = 1; i < 20; ++i) phone.push_back(phone.back() + (i % 3 == 0 ? 25 : 10));
    EXPECT_TRUE(framesMissingBefore(phone).empty());
}

}  // namespace
}  // namespace kestrin
