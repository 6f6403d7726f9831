// A container without sample tables says nothing of how many frames are to come, so the demuxed
// list stops at a limit, with its reason, instead of growing with whatever the file holds.
#include <gtest/gtest.h>

#include "scan/ffmpeg_module.h"
#include "scan/frame_limit.h"
#include "scan/media_file.h"
#include "support/video_catalogue.h"

namespace kestrin {
namespace {

TEST(DemuxedFrames, StopAtTheLimit) {
    const auto video = test::videos::openGopMpeg2();  // 200 frames in a program stream
    auto file = MediaFile::open(video);
    ASSERT_TRUE(file) << file.error().detail;
    auto module = ffmpegModule();
    ASSERT_TRUE(module) << module.error().detail;
    const DescriptorFile opened{file->descriptor(), file->path()};

    const auto whole = (*module)->demuxSampleTrack(opened, 200);
    ASSERT_TRUE(whole) << whole.error().detail;
    EXPECT_EQ(whole->decodeOrder.size(), 200u);

    const auto cut = (*module)->demuxSampleTrack(opened, 199);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error(), (Error{ErrorKind::TooLarge, "more than 199 frames"}));
}

}  // namespace
}  // namespace kestrin
