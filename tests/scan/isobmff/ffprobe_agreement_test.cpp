// The reader against ffprobe, an independent reader of the same files, sample by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "media_tools.h"
#include "scan/isobmff/sample_tables.h"
#include "support/temp_dir.h"

namespace kestrin::isobmff {
namespace {

using test::TempDir;

struct EncodeCase {
    const char* name;
    const char* output;     // the extension picks the muxer unless the arguments say -f
    const char* arguments;  // inputs and codec options for ffmpeg
    bool emptyEditFirst;    // the video starts after the other track, behind an empty edit
    bool intraOnly;         // every sample a sync sample
};

// Test names in failure messages instead of raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

// Two seconds of small picture: enough for several GOPs, fast to encode.
#define SOURCE(rate) "-f lavfi -i testsrc2=size=64x48:rate=" rate ":duration=2 "

const EncodeCase kCases[] = {
    {"H264BFramesMp4", "out.mp4", SOURCE("25") "-c:v libx264 -g 12 -bf 2", false, false},
    {"H264BFramesFaststartMp4", "out.mp4", SOURCE("25") "-c:v libx264 -g 12 -bf 2 -movflags +faststart", false, false},
    {"H264NoBFramesMp4", "out.mp4", SOURCE("25") "-c:v libx264 -g 12 -bf 0", false, false},
    {"H264NegativeCtsOffsetsMp4", "out.mp4", SOURCE("25") "-c:v libx264 -g 12 -bf 2 -movflags negative_cts_offsets",
     false, false},
    {"H264At2997Mov", "out.mov", SOURCE("30000/1001") "-c:v libx264 -g 15 -bf 2 -f mov", false, false},
    {"H264At23976Mov", "out.mov", SOURCE("24000/1001") "-c:v libx264 -g 24 -bf 3 -f mov", false, false},
    {"MjpegMov", "out.mov", SOURCE("25") "-c:v mjpeg -f mov", false, true},
    {"Mpeg4BFramesMp4", "out.mp4", SOURCE("25") "-c:v mpeg4 -g 10 -bf 2", false, false},
    {"H264M4v", "out.m4v", SOURCE("25") "-c:v libx264 -g 12 -bf 2", false, false},
    {"AudioTrackBeforeVideoMp4", "out.mp4",
     "-f lavfi -i sine=duration=3 " SOURCE("25") "-map 0:a -map 1:v -c:a aac -c:v libx264 -g 12 -bf 2", false, false},
    {"VideoBehindEmptyEditMp4", "out.mp4",
     "-f lavfi -i sine=duration=3 " SOURCE("25") "-map 0:a -map 1:v -c:a aac -c:v libx264 -g 12 -bf 2 "
                                                 "-vf setpts=PTS+0.5/TB",
     true, false},
};

#undef SOURCE

class FfprobeAgreement : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(FfprobeAgreement, EverySampleMatches) {
    const EncodeCase& c = GetParam();
    TempDir dir;
    const auto file = dir / c.output;
    ASSERT_TRUE(test::ffmpeg(c.arguments, file));

    const Result<VideoTrackTables> result = readFirstVideoTrack(file);
    ASSERT_TRUE(result) << result.error().detail;
    const VideoTrackTables& t = *result;
    const auto packets = test::probeVideoPackets(file);
    ASSERT_TRUE(packets);
    ASSERT_EQ(t.samples.size(), packets->size());
    ASSERT_FALSE(t.samples.empty());
    EXPECT_GT(t.timeScale, 0u);
    EXPECT_EQ(t.samples.front().decodeTime, 0);

    // What ffprobe 5.1 prints, found by reading these files both ways:
    //   pts = compositionTime - editMediaTime + D
    //   dts = decodeTime      - editMediaTime + D - S
    // D is the length of the empty edit in front of the media (0 without one), the same for
    // every sample. S is FFmpeg's shift that keeps dts <= pts when offsets are negative:
    // max(0, -smallest composition offset).
    std::int64_t smallestOffset = 0;
    for (const auto& s : t.samples) smallestOffset = std::min(smallestOffset, s.compositionTime - s.decodeTime);
    const std::int64_t shift = -smallestOffset;
    const std::int64_t delay = packets->front().pts - (t.samples.front().compositionTime - t.editMediaTime);
    if (c.emptyEditFirst) {
        EXPECT_GT(delay, 0);
    } else {
        EXPECT_EQ(delay, 0);
    }

    bool anySync = false;
    bool anyNonSync = false;
    for (std::size_t i = 0; i < t.samples.size(); ++i) {
        const TrackSample& s = t.samples[i];
        const test::ProbePacket& p = (*packets)[i];
        SCOPED_TRACE("sample " + std::to_string(i));
        EXPECT_EQ(s.size, p.size);
        EXPECT_EQ(s.sync, p.key);
        EXPECT_EQ(static_cast<std::int64_t>(s.duration), p.duration);
        EXPECT_EQ(s.compositionTime - t.editMediaTime + delay, p.pts);
        EXPECT_EQ(s.decodeTime - t.editMediaTime + delay - shift, p.dts);
        if (i > 0) {
            EXPECT_EQ(s.decodeTime, t.samples[i - 1].decodeTime + t.samples[i - 1].duration);
        }
        (s.sync ? anySync : anyNonSync) = true;
    }
    EXPECT_TRUE(t.samples.front().sync);
    EXPECT_TRUE(anySync);
    // Inter-frame codecs with a GOP shorter than the clip must show both kinds.
    EXPECT_EQ(anyNonSync, !c.intraOnly);
    EXPECT_GT(t.bytesRead, 0u);
}

INSTANTIATE_TEST_SUITE_P(Encodings, FfprobeAgreement, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kestrin::isobmff
