/*
 * Writes cut lists as EDL text and reads them back with a strict reader, so layout and content are
 * checked together. The shared cases cover events, titles and timecodes; further tests move the
 * two clocks apart, feed awkward file names and fill the event numbers to their limit.
 */
#include <gtest/gtest.h>

#include "export/cut_list_cases.h"
#include "export/edl_writer.h"
#include "export/label_math.h"
#include "export/strict_edl.h"

namespace kestrin::test {
namespace {

// A refusal by the writer lands in the same error field as a reading fault, so one check on that
// field covers both. The reader gets the rate of the input's own row.
EdlReading edlOf(const ExportInput& in) {
    const Result<std::string> text = cutListEdl(in);
    if (!text.ok()) return EdlReading{{}, {}, {}, "writer refused: " + text.error().detail};
    return readEdlStrictly(*text, labelRateOf(in.rateRow));
}

class EdlExport : public testing::TestWithParam<CutListCase> {};

TEST_P(EdlExport, OneCutEventPerShotInCmxColumns) {
    const CutListCase& c = GetParam();
    const ExportInput in = inputOf(c);
    const LabelRate rate = labelRateOf(c.rateRow);
    const EdlReading edl = edlOf(in);
    ASSERT_EQ(edl.error, "");
    EXPECT_EQ(edl.title, c.title);
    EXPECT_EQ(edl.frameCodeMode, rate.drop ? "DROP FRAME" : "NON-DROP FRAME");

    // The scan start, the cuts and the scan end bound the shots, so three cuts give five points
    // and four events. Each out point is the next event's in point.
    std::vector<std::string> points{c.scanStart};
    points.insert(points.end(), c.cuts.begin(), c.cuts.end());
    points.push_back(c.scanEnd);
    ASSERT_EQ(edl.events.size(), points.size() - 1);
    for (std::size_t k = 0; k < edl.events.size(); ++k) {
        SCOPED_TRACE("event " + std::to_string(k + 1));
        const EdlEvent& e = edl.events[k];
        // Made from "Final cut v2.mov": upper case, spaces dropped, cut to eight characters.
        EXPECT_EQ(e.reel, "FINALCUT");
        EXPECT_EQ(e.clipName, "Final cut v2.mov");
        EXPECT_EQ(e.sourceIn, points[k]);
        EXPECT_EQ(e.sourceOut, points[k + 1]);
        EXPECT_EQ(e.recordIn, points[k]);
        EXPECT_EQ(e.recordOut, points[k + 1]);
        // Durations read back with the tests' own counting agree on both sides.
        EXPECT_EQ(countOfLabel(e.sourceOut, rate) - countOfLabel(e.sourceIn, rate),
                  countOfLabel(e.recordOut, rate) - countOfLabel(e.recordIn, rate));
        if (k > 0) {
            EXPECT_EQ(e.recordIn, edl.events[k - 1].recordOut);
        }
    }
}

// The titles become test names, so they may hold just letters, digits and underscores and must be
// unique.
INSTANTIATE_TEST_SUITE_P(Cases, EdlExport, testing::ValuesIn(cutListCases()),
                         [](const testing::TestParamInfo<CutListCase>& p) { return p.param.title; });

// Source timecodes run on the video's clock, record timecodes on the session's: they part as
// soon as the session reaches the video later than the labels say.
TEST(EdlExportClocks, SourceFollowsTheVideoRecordTheSession) {
    ExportInput in = inputOf(cutListCases()[4]);  // 29.97 DF around the hour
    // 10 x 1800 frames less two skipped labels in nine of the minutes: 18000 - 18 = 17982.
    in.sessionToVideo += 17982;                   // ten drop-frame minutes later
    const EdlReading edl = edlOf(in);
    ASSERT_EQ(edl.error, "");
    EXPECT_EQ(edl.events[0].sourceIn, "00:59:59;10");
    EXPECT_EQ(edl.events[0].recordIn, "01:09:59;10");
    // This shot is a single frame: the label after 01:00:59;29 is 01:01:00;02, as ;00 and ;01 are
    // skipped.
    EXPECT_EQ(edl.events[3].sourceIn, "01:00:59;29");
    EXPECT_EQ(edl.events[3].recordIn, "01:10:59;29");
    EXPECT_EQ(edl.events[3].recordOut, "01:11:00;02");
}

// Letters, digits and underscores stay, and just the last extension goes, so "archive.tar.gz"
// keeps its "tar". A name with nothing left becomes "AX".
TEST(EdlReel, FileNameCutToEightKeptCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/clip.mov", "CLIP"},
        {"/a/A001_C002_0101AB.mov", "A001_C00"},
        {"/a/my-video 01.mp4", "MYVIDEO0"},
        {"/a/archive.tar.gz", "ARCHIVET"},
        {"/a/\xC3\xA9t\xC3\xA9 2.mov", "T2"},
        {"/a/---.mp4", "AX"},
        {"/a/noextension", "NOEXTENS"},
        {"", "AX"},
    };
    for (const auto& [path, reel] : cases) EXPECT_EQ(edlReelName(path), reel) << path;
}

TEST(EdlText, TitleAndClipNameArePrintableAsciiAndTheTitleFitsItsWidth) {
    ExportInput in = inputOf(cutListCases()[0]);
    // Replacement goes by character, not byte: the two-byte letter turns into one underscore, as
    // do the tab, the return and the line feed. The reel name drops such characters instead.
    in.markerFileName = "Sc\xC3\xA8ne 1\tcut\r\n";
    in.videoPath = "/media/Caf\xC3\xA9 \xF0\x9F\x8E\xAC.mov";
    EdlReading edl = edlOf(in);
    ASSERT_EQ(edl.error, "");
    EXPECT_EQ(edl.title, "Sc_ne 1_cut__");
    EXPECT_EQ(edl.events[0].clipName, "Caf_ _.mov");
    EXPECT_EQ(edl.events[0].reel, "CAF");

    // The title is cut to 70 characters, and an empty one further down is replaced by "UNTITLED".
    in.markerFileName = std::string(100, 'x');
    edl = edlOf(in);
    ASSERT_EQ(edl.error, "");
    EXPECT_EQ(edl.title, std::string(70, 'x'));

    in.markerFileName.clear();
    edl = edlOf(in);
    ASSERT_EQ(edl.error, "");
    EXPECT_EQ(edl.title, "UNTITLED");
}

// Event numbers have three columns: 999 shots fill them, one more cannot be numbered.
TEST(EdlLimits, NineHundredNinetyNineEventsAndNoMore) {
    ExportInput in;
    in.rateRow = 3;
    in.sessionStart = Timecode(1, 0, 0, 0);
    in.videoStart = Timecode(1, 0, 0, 0);
    in.scanEnd = 999;
    in.videoPath = "/v.mov";
    in.markers.push_back(ExportMarker{MarkerKind::videoStart, 0, 0, {}});
    // Cuts on frames 1 to 998 make 999 one-frame shots; the last ends at 999 = 39 x 25 + 24, hence
    // 01:00:39:24.
    for (std::int64_t f = 1; f < 999; ++f) in.markers.push_back(ExportMarker{MarkerKind::cut, f, 0, {}});
    const EdlReading edl = edlOf(in);
    ASSERT_EQ(edl.error, "");
    ASSERT_EQ(edl.events.size(), 999u);
    EXPECT_EQ(edl.events.back().recordOut, "01:00:39:24");

    // The scan grows along with the extra cut, so frame 999 still lies inside it and the
    // thousandth event is the sole reason to refuse.
    ++in.scanEnd;
    in.markers.push_back(ExportMarker{MarkerKind::cut, 999, 0, {}});
    const Result<std::string> refused = cutListEdl(in);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::OutOfRange);
}

}  // namespace
}  // namespace kestrin::test
