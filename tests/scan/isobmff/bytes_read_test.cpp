// The reader touches box headers and the moov only, so what it reads does not depend on how
// many bytes the pictures take.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "media_tools.h"
#include "scan/isobmff/sample_tables.h"
#include "support/temp_dir.h"

namespace kestrin::isobmff {
namespace {

using test::TempDir;

std::string clipAt(const char* bitrate, const char* movflags) {
    return std::string(
               "-f lavfi -i testsrc2=size=640x360:rate=25:duration=2 -c:v libx264 -preset ultrafast -g 25 "
               "-b:v ") +
           bitrate + " -maxrate " + bitrate + " -bufsize " + bitrate + " -movflags " + movflags;
}

TEST(BytesRead, IndependentOfBitrateAndMoovPlace) {
    for (const char* movflags : {"+faststart", "-faststart"}) {
        SCOPED_TRACE(movflags);
        TempDir dir;
        const auto low = dir / "low.mp4";
        const auto high = dir / "high.mp4";
        ASSERT_TRUE(test::ffmpeg(clipAt("300k", movflags), low));
        ASSERT_TRUE(test::ffmpeg(clipAt("20M", movflags), high));
        const auto lowSize = std::filesystem::file_size(low);
        const auto highSize = std::filesystem::file_size(high);
        // Otherwise the comparison below would prove nothing.
        ASSERT_GT(highSize, 10 * lowSize);

        const Result<VideoTrackTables> lowRead = readFirstVideoTrack(low);
        const Result<VideoTrackTables> highRead = readFirstVideoTrack(high);
        ASSERT_TRUE(lowRead) << lowRead.error().detail;
        ASSERT_TRUE(highRead) << highRead.error().detail;
        ASSERT_EQ(lowRead->samples.size(), highRead->samples.size());

        const std::uint64_t lowBytes = lowRead->bytesRead;
        const std::uint64_t highBytes = highRead->bytesRead;
        EXPECT_LT(highBytes, highSize / 20) << "read " << highBytes << " of " << highSize;
        // The moov grows only where the muxer splits the mdat into more chunks (8 bytes each).
        const std::uint64_t difference = highBytes > lowBytes ? highBytes - lowBytes : lowBytes - highBytes;
        EXPECT_LE(difference, 256u) << lowBytes << " vs " << highBytes;
    }
}

}  // namespace
}  // namespace kestrin::isobmff
