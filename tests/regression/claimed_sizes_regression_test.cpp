// Found by the fuzz targets: damaged files whose headers claim far more than they hold made FFmpeg
// allocate what they claimed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "scan/frame_reader.h"
#include "scan/sample_track_reader.h"

namespace kestrin {
namespace {

long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// fuzz/probe_fuzz: a 2 KB fragmented MP4 whose track runs claim some hundred million samples made
// FFmpeg build an index of nearly 3 GB while the sample track was demuxed.
TEST(ClaimedSampleCounts, DemuxingStaysWithinMemory) {
    const long before = peakResidentKb();
    const auto result = readSampleTrack(KESTRIN_REGRESSION_DATA "/claimed_samples.mp4");
    EXPECT_LT(peakResidentKb() - before, 1024 * 1024) << (result ? "track read" : result.error().detail);
}

// fuzz/scans_fuzz: a 2 KB WebM whose damaged VP8 key frames claim 16352 x 14815 pixels made the
// decoder allocate frames of 360 MB each, well over a gigabyte in all.
TEST(ClaimedPictureSize, DecodingStaysWithinMemory) {
    const long before = peakResidentKb();
    auto reader = FrameReader::open(KESTRIN_REGRESSION_DATA "/giant_keyframe.webm", MediaTime{0, 1000});
    ASSERT_TRUE(reader) << reader.error().detail;
    int frames = 0;
    while ((*reader)->next()) ++frames;
    EXPECT_GT(frames, 0);  // the pictures of a believable size still come through
    EXPECT_LT(peakResidentKb() - before, 512 * 1024);
}

}  // namespace
}  // namespace kestrin
