// The cut list under review: the detector's cuts again at every threshold, and what a person
// does to them by hand.
#include <gtest/gtest.h>

#include "cutlist/cut_list.h"
#include "scan/detect_shots.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using Entries = std::vector<CutList::Entry>;

// A comparison's signal whose frames jump by the given amounts in red.
ScanResult jumps(const std::vector<int>& levels) {
    ScanResult result;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        result.signal.averages.push_back({static_cast<std::uint8_t>(levels[i]), 0, 0});
        result.signal.times.push_back(static_cast<std::int64_t>(i) * 512);
    }
    result.examined = static_cast<std::int64_t>(levels.size());
    return result;
}

VideoTiming timingOf(std::int64_t frames) {
    VideoTiming t;
    t.timeScale = 12800;
    t.codecFrameFactor = 512;
    t.totalVideoLengthInFrames = frames;
    return t;
}

const VideoTiming kTiming = timingOf(100);

TEST(CutList, ComparisonCutsFollowTheThreshold) {
    // Jumps of 5 at 0 (against black), 3 at 2, 12 at 4 and 40 at 6.
    CutList cuts(ScanMode::CompareFrames, jumps({5, 5, 8, 8, 20, 20, 60, 60}), 10, kTiming, 0);
    EXPECT_EQ(cuts.values(), (std::vector<float>{5, 0, 3, 0, 12, 0, 40, 0}));
    EXPECT_EQ(cuts.entries(), (Entries{{4, true, false}, {6, true, false}}));
    cuts.setThreshold(2);
    EXPECT_EQ(cuts.entries(), (Entries{{0, true, false}, {2, true, false}, {4, true, false}, {6, true, false}}));
    cuts.setThreshold(12);  // a jump equal to the threshold is no cut
    EXPECT_EQ(cuts.entries(), (Entries{{6, true, false}}));
}

TEST(CutList, HandWorkSurvivesANewThreshold) {
    CutList cuts(ScanMode::CompareFrames, jumps({5, 5, 8, 8, 20, 20, 60, 60, 90, 90}), 2, kTiming, 0);
    ASSERT_EQ(cuts.entries().size(), 5u);  // 0, 2, 4, 6, 8
    cuts.setTicked(1, false);              // 2 unticked
    cuts.remove(2);                        // 4 removed
    ASSERT_TRUE(cuts.nudge(2, 1));         // 6 -> 7 (the list is now 0, 2, 6, 8)
    ASSERT_TRUE(cuts.add(9));
    const Entries edited = {{0, true, false}, {2, false, false}, {7, true, true}, {8, true, false}, {9, true, true}};
    EXPECT_EQ(cuts.entries(), edited);
    // Up and down again: what was unticked or removed stays so, what was made by hand stays.
    cuts.setThreshold(50);
    EXPECT_EQ(cuts.entries(), (Entries{{7, true, true}, {9, true, true}}));
    cuts.setThreshold(2);
    EXPECT_EQ(cuts.entries(), edited);
    EXPECT_EQ(cuts.tickedCuts(), (std::vector<Cut>{{0, 0}, {7, 7 * 512}, {8, 8 * 512}, {9, 9 * 512}}));
}

TEST(CutList, EditsStayInsideTheStretchAndOffOtherCuts) {
    CutList cuts(ScanMode::CompareFrames, jumps({5, 5, 60, 60}), 2, kTiming, 0);
    ASSERT_EQ(cuts.entries(), (Entries{{0, true, false}, {2, true, false}}));
    EXPECT_FALSE(cuts.nudge(0, -1));  // before the first frame
    EXPECT_FALSE(cuts.nudge(1, 2));   // past the last
    EXPECT_FALSE(cuts.nudge(0, 2));   // onto the other cut
    EXPECT_FALSE(cuts.add(2));
    EXPECT_FALSE(cuts.add(4));
    EXPECT_FALSE(cuts.add(-1));
    EXPECT_EQ(cuts.entries(), (Entries{{0, true, false}, {2, true, false}}));
    EXPECT_TRUE(cuts.nudge(1, 1));
    EXPECT_EQ(cuts.entries(), (Entries{{0, true, false}, {3, true, true}}));
}

TEST(CutList, KeyFrameCutsHaveNoThresholdAndTheirTimesFromTheFrameGrid) {
    ScanResult result;
    result.examined = 60;
    result.cuts = {{31, 0}, {50, 0}};
    result.signal.keyFrames = {12, 24, 31, 43, 50};
    result.signal.keyFrameInterval = 12;
    CutList cuts(ScanMode::SeekKeyFrames, result, 10, kTiming, 5);
    EXPECT_FALSE(cuts.hasThreshold());
    EXPECT_TRUE(cuts.values().empty());
    cuts.setThreshold(0);
    EXPECT_EQ(cuts.entries(), (Entries{{31, true, false}, {50, true, false}}));
    EXPECT_EQ(cuts.frameCount(), 61);  // the samples after the scan start's, up to the last walked
    EXPECT_EQ(cuts.tickedCuts(), (std::vector<Cut>{{31, 36 * 512}, {50, 55 * 512}}));
}

// The shot detector's cuts at any threshold from the kept signal, as a fresh scan finds them.
TEST(CutList, ShotCutsAtAnyThresholdAreAFreshScansCuts) {
    test::TempDir dir;
    Job job = test::jobFor(test::videos::dissolveThenCut(), dir.path(), 3, ScanMode::DetectShots);
    job.scan.distanceToBeScanned = job.scan.video.totalVideoLengthInFrames + 1;
    test::RecordingProgress progress;
    const std::atomic<bool> stop{false};
    CutList cuts(ScanMode::DetectShots, detectShots(job.scan, progress, stop), 12, job.scan.video, 0);
    EXPECT_EQ(cuts.values().size(), 115u);
    for (std::int32_t threshold : {0, 4, 12, 30}) {
        job.scan.sensitivity = threshold;
        std::vector<std::int64_t> fresh;
        for (const Cut& c : detectShots(job.scan, progress, stop).cuts) fresh.push_back(c.frame);
        cuts.setThreshold(threshold);
        std::vector<std::int64_t> derived;
        for (const auto& e : cuts.entries()) {
            derived.push_back(e.frame);
            EXPECT_GT(cuts.values()[static_cast<std::size_t>(e.frame)], threshold) << "a cut lies above the line";
        }
        EXPECT_EQ(derived, fresh) << threshold;
    }
}

// The dissolve is a transition of the cut list, not a cut, and a frame a rule kept from cutting
// is listed with its rule and lies above the line; both follow the threshold.
TEST(CutList, ShotTransitionsAndSuppressionsBesideTheCuts) {
    test::TempDir dir;
    Job job = test::jobFor(test::videos::dissolveThenCut(), dir.path(), 3, ScanMode::DetectShots);
    job.scan.distanceToBeScanned = job.scan.video.totalVideoLengthInFrames + 1;
    test::RecordingProgress progress;
    const std::atomic<bool> stop{false};
    CutList cuts(ScanMode::DetectShots, detectShots(job.scan, progress, stop), 12, job.scan.video, 0);
    ASSERT_EQ(cuts.transitions().size(), 1u);
    const Transition& t = cuts.transitions()[0];
    EXPECT_EQ(t.kind, TransitionKind::Dissolve);
    EXPECT_LE(t.first, 38);
    EXPECT_GE(t.last, 45);
    for (const auto& e : cuts.entries()) EXPECT_FALSE(e.frame >= t.first && e.frame <= t.last) << e.frame;
    for (std::int32_t threshold : {0, 12}) {
        cuts.setThreshold(threshold);
        for (const ShotSuppression& s : cuts.suppressed()) {
            EXPECT_GT(s.strength, threshold) << s.frame;
            for (const auto& e : cuts.entries()) EXPECT_NE(e.frame, s.frame) << threshold;
        }
    }
    // At threshold 0 some frame stands above the line but for a rule (the flash, the shortest shot).
    cuts.setThreshold(0);
    EXPECT_FALSE(cuts.suppressed().empty());
    CutList compare(ScanMode::CompareFrames, ScanResult{}, 10, job.scan.video, 0);
    EXPECT_TRUE(compare.transitions().empty());
    EXPECT_TRUE(compare.suppressed().empty());
}

// The hand's work given to a list made again from the same scan: the same cuts now, and the
// same cuts after any later threshold, since what was unticked or removed is kept too.
TEST(CutList, EditsGivenBackToAListOfTheSameScanBehaveAsTheOriginal) {
    const ScanResult scan = jumps({5, 5, 8, 8, 20, 20, 60, 60, 90, 90});
    CutList edited(ScanMode::CompareFrames, scan, 10, kTiming, 0);
    edited.setThreshold(2);  // cuts at 2, 4, 6 and 8
    edited.setTicked(1, false);
    edited.remove(2);
    ASSERT_TRUE(edited.nudge(0, 1));
    ASSERT_TRUE(edited.add(9));

    CutList again(ScanMode::CompareFrames, scan, 10, kTiming, 0);
    ASSERT_TRUE(again.restore(edited.edits()));
    EXPECT_EQ(again.edits(), edited.edits());
    EXPECT_EQ(again.entries(), edited.entries());
    for (int threshold : {1, 15, 2}) {
        edited.setThreshold(threshold);
        again.setThreshold(threshold);
        EXPECT_EQ(again.entries(), edited.entries()) << threshold;
    }

    // Cuts that no list of this scan can hold are refused, and the list is left as it was.
    const auto before = again.edits();
    for (const Entries& bad : {Entries{{10, true, true}}, Entries{{-1, true, true}}, Entries{{3, true, true}, {3, false, true}}}) {
        CutList::Edits edits = before;
        edits.entries = bad;
        EXPECT_FALSE(again.restore(edits));
        EXPECT_EQ(again.edits(), before);
    }
}

}  // namespace
}  // namespace kestrin
