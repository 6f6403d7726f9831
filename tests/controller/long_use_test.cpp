// A session goes on for hours: hundreds of runs, aborts at any moment, the console cleared and
// another video chosen while a scan runs.
#include <unistd.h>

#include <fstream>
#include <random>
#include <thread>

#include "support/desk.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;

// The sanitizers hold on to freed memory (quarantine, thread history), so resident memory says
// nothing of leaks there; their builds find leaks with LeakSanitizer instead.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kMemoryIsMeasurable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kMemoryIsMeasurable = false;
#else
constexpr bool kMemoryIsMeasurable = true;
#endif
#else
constexpr bool kMemoryIsMeasurable = true;
#endif

long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

TEST(LongUse, FiveHundredRunsDoNotGrow) {
    Desk d;
    d.chooseJob(videos::tinyShots());
    long afterWarmUp = 0;
    for (int i = 0; i < 500; ++i) {
        d.pressRunAgain(i % 2 ? ScanMode::SeekKeyFrames : ScanMode::CompareFrames, "run" + std::to_string(i));
        ASSERT_TRUE(d.controller.isRunning()) << i << d.view.console;
        d.finishRun();
        ASSERT_EQ(d.view.finished, ScanOutcome::Written) << i << d.view.console;
        if (i == 49) afterWarmUp = residentKilobytes();
    }
    const long growth = residentKilobytes() - afterWarmUp;
    if (kMemoryIsMeasurable) {
        EXPECT_LT(growth, 8 * 1024) << "resident memory grew by " << growth << " KB over 450 runs";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.dir.path()), {}), 500);
}

TEST(LongUse, AbortAtAnyMomentNeverLeavesAFileOrWedgesTheControls) {
    Desk d;
    d.chooseJob(videos::shots(videos::kShots25));
    std::mt19937 rng(12345);
    int aborted = 0, written = 0;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "abort" + std::to_string(i);
        d.pressRunAgain(i % 3 ? ScanMode::CompareFrames : ScanMode::SeekKeyFrames, name);
        ASSERT_TRUE(d.controller.isRunning()) << i << d.view.console;
        ASSERT_FALSE(d.controller.abortFlag()) << "a new run starts without the last abort";
        // Somewhere between before the first frame and after the last.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(rng)));
        d.controller.abortPressed();
        if (i % 10 == 0) d.controller.clearConsole();
        d.finishRun();
        const bool exists = std::filesystem::exists(d.dir / (name + ".mid"));
        if (d.view.finished == ScanOutcome::Aborted) {
            ++aborted;
            EXPECT_FALSE(exists) << i;
            EXPECT_NE(d.view.console.find("Process aborted.  .mid file not written.\n"), std::string::npos);
        } else {
            ASSERT_EQ(d.view.finished, ScanOutcome::Written) << i << d.view.console;
            ++written;
            EXPECT_TRUE(exists) << i;
            EXPECT_TRUE(readWithMidicsv(d.dir / (name + ".mid")).ok) << i;
        }
        EXPECT_TRUE(d.idle()) << i;
    }
    // Both ends of the race happened.
    EXPECT_GT(aborted, 20);
    EXPECT_GT(written, 5);
}

TEST(LongUse, ChoosingAnotherVideoDuringARunLeavesTheScanAlone) {
    const auto first = videos::longShots();
    Desk d;
    d.chooseJob(first);
    const auto elsewhere = d.dir / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    d.controller.runPressed();
    bool switched = false;
    d.queue.runUntil([&] { return d.view.finished.has_value(); },
                     [&] {
                         if (switched || d.view.progress < 10) return;
                         d.controller.videoChosen(videos::shots(videos::kShots2997));  // the menu stays usable
                         d.controller.folderChosen(elsewhere);
                         switched = true;
                     });
    ASSERT_TRUE(switched);
    ASSERT_EQ(d.view.finished, ScanOutcome::Written) << d.view.console;
    d.waitForProbe();
    EXPECT_EQ(d.controller.rateRow(), 2u);  // the new video's rate is in force for the next run
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    const auto file = readWithMidicsv(d.dir / "take1.mid");
    ASSERT_TRUE(file.ok) << file.error;
    // The scan ran on the first video at its own 25 fps, start to end.
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{0, 0, exactTick(3, 310), exactTick(3, 500)}));
}

}  // namespace
}  // namespace kestrin
