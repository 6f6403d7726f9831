// The video can change under a running scan: cut short, or replaced. The run writes what it
// found, and says that the scan ended before its end.
#include "controller/messages.h"
#include "support/desk.h"
#include "support/midi_readback.h"

namespace kestrin {
namespace {

using namespace test;

TEST(VideoChanges, AVideoCutShortDuringTheScanSaysSoAndWritesWhatWasFound) {
    Desk d;
    const auto video = d.dir / "long.mp4";
    std::filesystem::copy_file(videos::longPattern(), video);
    d.chooseJob(video);
    d.type(TimecodeField::End, "00:00:40:00");  // 1000 of its 3000 frames
    d.controller.runPressed();
    ASSERT_TRUE(d.controller.isRunning()) << d.view.console;
    bool cut = false;
    double progressAtCut = 0;
    d.queue.runUntil([&] { return d.view.finished.has_value(); },
                     [&] {
                         if (!cut && d.view.progress >= 2.0) {
                             // Well before the scan end: a fifth of the file holds some 600 frames.
                             std::filesystem::resize_file(video, std::filesystem::file_size(video) / 5);
                             progressAtCut = d.view.progress;
                             cut = true;
                         }
                     });
    ASSERT_TRUE(cut);
    EXPECT_EQ(d.view.finished, ScanOutcome::WrittenShort) << d.view.console;
    const std::string tail = " of 1000 frames scanned.\n";
    const std::string& console = d.view.console;
    EXPECT_NE(console.find("SUCCESS! .mid file written\n" + (d.dir / "take1.mid").string() +
                           "\nWarning: the video ended before the scan end, "),
              std::string::npos)
        << console;
    ASSERT_GT(console.size(), tail.size());
    EXPECT_EQ(console.substr(console.size() - tail.size()), tail);
    EXPECT_TRUE(readWithMidicsv(d.dir / "take1.mid").ok);
    EXPECT_GT(d.view.progress, progressAtCut);
    EXPECT_LT(d.view.progress, 100.0);
    EXPECT_TRUE(d.idle());
}

// Under review the warning comes as the review opens, before anything is written.
TEST(VideoChanges, AVideoCutShortBeforeAReviewedScanIsSaidSoWhenTheReviewOpens) {
    Desk d;
    const auto video = d.dir / "cut.mp4";
    std::filesystem::copy_file(videos::shots(videos::kShots25FastStart), video);
    d.chooseJob(video);
    std::filesystem::resize_file(video, std::filesystem::file_size(video) * 6 / 10);
    d.controller.reviewBeforeWritingChanged(true);
    d.controller.runPressed();
    ASSERT_TRUE(d.controller.isRunning()) << d.view.console;
    d.queue.runUntil([&] { return !d.controller.isRunning(); });
    ASSERT_TRUE(d.controller.review().has_value()) << d.view.console;
    const std::string& console = d.view.console;
    EXPECT_NE(console.find(" of 90 frames scanned.\n" + std::string(msg::kReviewOpen)), std::string::npos) << console;
    EXPECT_FALSE(std::filesystem::exists(d.dir / "take1.mid"));
    d.controller.reviewWritePressed();
    EXPECT_EQ(d.view.finished, ScanOutcome::Written) << console;
    EXPECT_EQ(d.controller.writtenFile(), d.dir / "take1.mid");
}

}  // namespace
}  // namespace kestrin
