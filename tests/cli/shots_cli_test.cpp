// The third mode from the command line: markers at the hard cut and none in the dissolve, and a
// region to leave out that is not one is refused before anything is decoded.
#include <gtest/gtest.h>

#include "controller/messages.h"
#include "support/cli_runner.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;

TEST(CommandLineShots, MarksTheCutAndNotTheDissolve) {
    TempDir dir, scratch;
    const auto video = videos::dissolveThenCut();
    const CliResult shots = runCli({video.string(), "--folder", dir.path().string(), "--name", "shots", "--mode", "shots"},
                                   scratch);
    ASSERT_EQ(shots.exit, 0) << shots.out << shots.err;
    EXPECT_NE(shots.out.find(msg::kCompareFramesSuccess), std::string::npos);
    const auto file = readWithMidicsv(dir / "shots.mid");
    ASSERT_TRUE(file.ok) << file.error;
    // The video start, and the cut: the first frame is never a cut to this detector.
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{0, exactTick(3, 85)}));
}

TEST(CommandLineShots, ARegionToIgnoreMustBeOne) {
    TempDir scratch;
    const auto video = videos::dissolveThenCut();
    for (const char* region : {"0,85,100", "0,85,100,30", "a,b,c,d", "0,0,0,10", "10,10,-5,5", "nan,0,1,1", "0,NaN,1,1",
                               "0,0,nan,1", "0,0,1,-nan", "nan(1),0,1,1", "inf,0,1,1", "0,0,1,infinity"}) {
        TempDir dir;
        const CliResult r = runCli({video.string(), "--folder", dir.path().string(), "--name", "shots", "--mode", "shots",
                                    "--ignore", region},
                                   scratch);
        EXPECT_EQ(r.exit, 1) << region;
        EXPECT_NE(r.out.find(msg::kBadIgnoreRegion), std::string::npos) << region << r.out;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << region;
    }
    TempDir dir;
    const CliResult r = runCli({video.string(), "--folder", dir.path().string(), "--name", "shots", "--mode", "shots",
                                "--ignore", " 0, 85 ,100,15"},
                               scratch);
    EXPECT_EQ(r.exit, 0) << r.out;
}

}  // namespace
}  // namespace kestrin
