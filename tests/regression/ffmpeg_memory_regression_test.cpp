// Found by fuzz/probe_fuzz: a 2 KB fragmented MP4 whose track runs claim some hundred million
// samples made FFmpeg build an index of nearly 3 GB while the sample track was demuxed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "scan/sample_track_reader.h"

namespace kestrin {
namespace {

long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(ClaimedSampleCounts, DemuxingStaysWithinMemory) {
    const long before = peakResidentKb();
    const auto result = readSampleTrack(KESTRIN_REGRESSION_DATA "/claimed_samples.mp4");
    EXPECT_LT(peakResidentKb() - before, 1024 * 1024) << (result.track ? "track read" : result.error);
}

}  // namespace
}  // namespace kestrin
