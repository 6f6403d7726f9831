// The timecode a video carries, as the probe reads it from every container ffmpeg writes one
// into: a timecode track in MOV and MP4, a tag in MXF and Matroska, GOP headers in MPEG-2
// transport and program streams.
#include <gtest/gtest.h>

#include "scan/video_probe.h"
#include "support/video_catalogue.h"

namespace kestrin {
namespace {

TEST(ProbeTimecode, EveryContainerGivesTheLabelItCarries) {
    for (const auto& video : test::videos::timecodedVideos()) {
        SCOPED_TRACE(video.what);
        const auto probe = probeVideo(test::videos::timecoded(video));
        ASSERT_TRUE(probe) << probe.error().detail;
        EXPECT_EQ(probe->timecode, video.expected);
    }
}

}  // namespace
}  // namespace kestrin
