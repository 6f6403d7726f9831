// The controller's phases as a front meets them: what a review holds still, and a comparison
// whose earlier version is measured off the main thread, refused or given up on the way.
#include <chrono>
#include <thread>

#include "controller/messages.h"
#include "support/desk.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;

// Lets every outcome already on its way arrive, as a front's loop would.
void drain(Desk& d) {
    for (int i = 0; i < 50; ++i) {
        bool drained = false;
        d.queue.post([&] { drained = true; });
        d.queue.runUntil([&] { return drained; });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A review judges one scan's signal by that scan's rule. A mode chosen during the run (which
// counts for the next run) is undone as the review opens; while it is open the mode, the rate
// and the video hold still, and the threshold field moves the reviewed cuts only.
TEST(Phases, AReviewKeepsTheReviewedScansModeAndThreshold) {
    Desk d;
    const auto video = videos::shots(videos::kShots25);
    d.chooseJob(video);
    d.controller.modeButton(ScanMode::DetectShots);
    d.sensitivity("20");
    d.controller.reviewBeforeWritingChanged(true);
    d.controller.runPressed();
    ASSERT_EQ(d.controller.phase(), Phase::Running) << d.view.console;
    d.controller.modeButton(ScanMode::SeekKeyFrames);
    EXPECT_EQ(d.controller.mode(), ScanMode::SeekKeyFrames);
    d.queue.runUntil([&] { return !d.controller.isRunning(); });
    ASSERT_EQ(d.controller.phase(), Phase::Reviewing) << d.view.console;
    ASSERT_TRUE(d.controller.review().has_value());

    EXPECT_EQ(d.controller.mode(), ScanMode::DetectShots);
    EXPECT_EQ(d.view.mode, ScanMode::DetectShots);
    EXPECT_EQ(d.view.sensitivity, "20");
    EXPECT_TRUE(d.view.sensitivityEnabled);
    EXPECT_FALSE(d.controller.controls().modes);
    const CutList& cuts = d.controller.review()->cuts();
    EXPECT_EQ(cuts.threshold(), 20);
    const auto before = cuts.entries();
    const std::string console = d.view.console;

    for (ScanMode mode : {ScanMode::CompareFrames, ScanMode::SeekKeyFrames}) {
        d.controller.modeButton(mode);
        EXPECT_EQ(d.controller.mode(), ScanMode::DetectShots);
        EXPECT_EQ(d.view.sensitivity, "20");
        EXPECT_EQ(cuts.threshold(), 20);
        EXPECT_EQ(cuts.entries(), before);
    }
    d.rate(0);
    EXPECT_EQ(d.controller.rateRow(), 3u);
    d.controller.videoChosen(videos::shots(videos::kShots2997));
    EXPECT_FALSE(d.controller.isProbing());
    EXPECT_EQ(d.controller.videoFile(), video);
    EXPECT_EQ(d.view.console, console);

    d.sensitivity("5");
    EXPECT_EQ(cuts.threshold(), 5);
    std::vector<std::int64_t> ticks{0};
    for (const auto& e : cuts.entries()) {
        if (e.ticked) ticks.push_back(exactTick(3, e.frame));
    }
    ASSERT_GT(ticks.size(), 1u);  // the start marker and the cuts
    d.controller.reviewWritePressed();
    ASSERT_EQ(d.view.finished, ScanOutcome::Written) << d.view.console;
    const auto file = readWithMidicsv(d.dir / "take1.mid");
    ASSERT_TRUE(file.ok) << file.error;
    EXPECT_EQ(file.markerTicks, ticks);
    EXPECT_EQ(d.controller.phase(), Phase::Idle);
    EXPECT_TRUE(d.controller.controls().modes);
    EXPECT_EQ(d.controller.mode(), ScanMode::DetectShots);
}

// The earlier version is opened on a thread of its own: the request returns before it is
// judged, and its refusal comes through the loop, ends the comparison and writes nothing.
TEST(Phases, TheEarlierVersionIsJudgedWhenItsProbeComesBack) {
    Desk d;
    d.chooseJob(videos::reEdit(videos::kShotInserted));
    d.name("changes");
    d.controller.compareWithEarlierVersion(videos::stillPicture());
    ASSERT_EQ(d.controller.phase(), Phase::Comparing) << d.view.console;
    EXPECT_TRUE(d.view.running);
    EXPECT_FALSE(d.controller.controls().compare);
    EXPECT_FALSE(d.controller.controls().run);
    EXPECT_NE(d.view.console.find(msg::kComparing), std::string::npos) << d.view.console;
    EXPECT_EQ(d.view.console.find(msg::kEarlierVersionUnreadable), std::string::npos) << d.view.console;

    d.finishRun();
    EXPECT_EQ(d.view.finished, ScanOutcome::Failed);
    EXPECT_TRUE(d.view.console.ends_with(msg::kEarlierVersionUnreadable)) << d.view.console;
    EXPECT_EQ(d.view.console.find(msg::kComparingWord), std::string::npos) << d.view.console;
    EXPECT_TRUE(d.idle());
    EXPECT_TRUE(std::filesystem::is_empty(d.dir.path()));
}

// Abort while the earlier version is measured gives its probe up at once, as a chosen video's
// (a stalled mount may never answer); the late outcome changes nothing, the next one runs.
TEST(Phases, AbortWhileTheEarlierVersionIsMeasuredEndsTheComparisonAtOnce) {
    Desk d;
    d.chooseJob(videos::reEdit(videos::kShotInserted));
    d.name("changes");
    d.controller.compareWithEarlierVersion(videos::conformOld());
    ASSERT_EQ(d.controller.phase(), Phase::Comparing) << d.view.console;
    d.controller.abortPressed();
    EXPECT_EQ(d.view.finished, ScanOutcome::Aborted);
    EXPECT_TRUE(d.idle());
    EXPECT_TRUE(d.view.console.ends_with(msg::kProcessAborted)) << d.view.console;
    drain(d);
    EXPECT_EQ(d.controller.phase(), Phase::Idle);
    EXPECT_TRUE(d.view.console.ends_with(msg::kProcessAborted)) << d.view.console;
    EXPECT_TRUE(std::filesystem::is_empty(d.dir.path()));

    d.view.finished.reset();
    d.controller.compareWithEarlierVersion(videos::conformOld());
    d.finishRun();
    ASSERT_EQ(d.view.finished, ScanOutcome::Written) << d.view.console;
    const auto file = readWithMidicsv(d.dir / "changes.mid");
    ASSERT_TRUE(file.ok) << file.error;
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{0, exactTick(3, 70), exactTick(3, 95)}));
}

}  // namespace
}  // namespace kestrin
