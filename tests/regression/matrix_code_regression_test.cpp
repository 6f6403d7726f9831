// Found by fuzz/scans_fuzz: MPEG-2 streams carry their colour matrix as an 8-bit code that the
// decoder hands on unchecked, and reading a code no enumerator names as the enum was undefined
// behaviour (a sanitizer build stops there). A code nobody defines gets the default matrix.
#include <gtest/gtest.h>

#include "scan/frame_reader.h"
#include "scan/grid_averages.h"
#include "support/video_catalogue.h"

namespace kestrin::test {
namespace {

TEST(UnknownMatrixCode, FramesDecodeWithTheDefaultMatrix) {
    auto reader = FrameReader::open(videos::matrixCode119(), MediaTime{0, 25});
    ASSERT_TRUE(reader) << reader.error().detail;
    int frames = 0;
    while (const VideoFrame* frame = (*reader)->next()) {
        ++frames;
        const auto averages = gridAverages(*frame);
        ASSERT_TRUE(averages);
        EXPECT_GT(averages->r, 200);
        EXPECT_LT(averages->g, 40);
        EXPECT_LT(averages->b, 40);
    }
    EXPECT_EQ(frames, 3);
}

}  // namespace
}  // namespace kestrin::test
