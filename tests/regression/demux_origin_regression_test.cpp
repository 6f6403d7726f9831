// Found by fuzz/probe_fuzz: a transport stream whose first packet carries a damaged stamp, far
// later than the others, gave a demuxed track counted from that stamp, so the other frames lay
// before the first presented frame, which is at 0.
#include <gtest/gtest.h>

#include "scan/sample_track_reader.h"

namespace kestrin {
namespace {

TEST(DemuxedTrackOrigin, EarliestFrameIsAtZeroWhateverTheFirstStampSays) {
    const auto result = readSampleTrack(KESTRIN_REGRESSION_DATA "/late_first_stamp.ts");
    ASSERT_TRUE(result) << result.error().detail;
    ASSERT_GE(result->track.size(), 2u);
    EXPECT_EQ(result->track.inPresentationOrder(0).presentationTime, 0);
}

}  // namespace
}  // namespace kestrin
