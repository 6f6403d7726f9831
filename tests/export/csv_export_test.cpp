#include <gtest/gtest.h>

#include "export/csv_writer.h"
#include "export/cut_list_cases.h"
#include "export/exact_seconds.h"
#include "export/label_math.h"
#include "export/strict_csv.h"

namespace kestrin::test {
namespace {

const std::vector<std::string> kHeader{"Number", "Kind", "Video frame", "Video timecode", "Session timecode",
                                       "Seconds from video start", "Marker tick", "Name"};

CsvReading csvOf(const ExportInput& in) {
    const Result<std::string> text = cutListCsv(in);
    if (!text.ok()) return CsvReading{{}, "writer refused: " + text.error().detail};
    return readCsvStrictly(*text);
}

// Twice the distance from the exact time, in units of 1/(num x 10^6) s, is below num.
bool isNearestMicrosecond(const std::string& text, std::int64_t frames, std::size_t row) {
    const RationalRate r = trueRate(row);
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || text.size() - dot != 7) return false;
    const std::int64_t micros = std::stoll(text.substr(0, dot)) * 1000000 + std::stoll(text.substr(dot + 1));
    const std::int64_t error = micros * r.num - frames * r.den * 1000000;
    return 2 * (error < 0 ? -error : error) < r.num;
}

class CsvExport : public testing::TestWithParam<CutListCase> {};

TEST_P(CsvExport, EveryMarkerIsOneRecordOnBothClocks) {
    const CutListCase& c = GetParam();
    const ExportInput in = inputOf(c);
    const CsvReading csv = csvOf(in);
    ASSERT_EQ(csv.error, "");
    ASSERT_EQ(csv.records.size(), in.markers.size() + 1);
    EXPECT_EQ(csv.records[0], kHeader);

    std::vector<std::pair<std::string, std::string>> expected{{"video start", c.videoStart}};
    if (c.scanStart != c.videoStart) expected.emplace_back("scan start", c.scanStart);
    for (const std::string& cut : c.cuts) expected.emplace_back("cut", cut);
    ASSERT_EQ(expected.size(), in.markers.size());

    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i + 1));
        const std::vector<std::string>& r = csv.records[i + 1];
        const std::int64_t frame = frameOf(c, expected[i].second);
        EXPECT_EQ(r[0], std::to_string(i + 1));
        EXPECT_EQ(r[1], expected[i].first);
        EXPECT_EQ(r[2], std::to_string(frame));
        EXPECT_EQ(r[3], expected[i].second);
        EXPECT_EQ(r[4], expected[i].second);  // the session reaches the video start at its label
        EXPECT_TRUE(isNearestMicrosecond(r[5], frame, c.rateRow)) << r[5];
        EXPECT_EQ(r[6], std::to_string(in.markers[i].tick));
        EXPECT_EQ(r[7], "");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvExport, testing::ValuesIn(cutListCases()),
                         [](const testing::TestParamInfo<CutListCase>& p) { return p.param.title; });

// The video clock starts at the video start, the session clock at the session start plus the
// given distance; a writer that mixed them up would show it here, where the two disagree.
TEST(CsvExportClocks, EachTimecodeColumnFollowsItsOwnClock) {
    ExportInput in = inputOf(cutListCases()[0]);  // session 00:59:50:00, video 01:00:00:00 at 25 fps
    in.sessionToVideo += 25 * 60;                 // the session now reaches the video a minute later
    const CsvReading csv = csvOf(in);
    ASSERT_EQ(csv.error, "");
    EXPECT_EQ(csv.records[1][3], "01:00:00:00");
    EXPECT_EQ(csv.records[1][4], "01:01:00:00");
    EXPECT_EQ(csv.records[3][3], "01:00:04:01");
    EXPECT_EQ(csv.records[3][4], "01:01:04:01");
    EXPECT_EQ(csv.records[3][5], "4.040000");  // seconds count from the video start, not the session
}

TEST(CsvExportQuoting, NamesComeBackExactlyThroughAStrictReader) {
    const std::vector<std::string> names{"plain", "Door, slam", "say \"cut\"", "two\r\nlines", "lf\nonly",
                                         "cr\ronly", "", " padded ", "\"", ",", "Scène 2 — ü"};
    ExportInput in = inputOf(cutListCases()[2]);  // 23.976, scan at the video start
    in.markers.resize(1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        in.markers.push_back(ExportMarker{MarkerKind::cut, static_cast<std::int64_t>(i + 1), 0, names[i]});
    }
    const Result<std::string> text = cutListCsv(in);
    ASSERT_TRUE(text.ok());
    const CsvReading csv = readCsvStrictly(*text);
    ASSERT_EQ(csv.error, "");
    ASSERT_EQ(csv.records.size(), names.size() + 2);
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(csv.records[i + 2][7], names[i]);
    EXPECT_NE(text->find(",\"say \"\"cut\"\"\"\r\n"), std::string::npos);
    EXPECT_NE(text->find(",plain\r\n"), std::string::npos);  // nothing to quote, so no quotes
}

// Every frame from 00:58:30;00 to 01:10:00;00 at 29.97 DF is a cut, so every kind of label is
// written: the skipped pairs of ordinary minutes, the full minutes 00 and 10, the hour rollover.
TEST(CsvExportDropFrame, EveryLabelOfElevenMinutesAgreesWithIndependentCounting) {
    const LabelRate df = labelRateOf(2);
    ExportInput in;
    in.rateRow = 2;
    in.sessionStart = Timecode(0, 58, 30, 0);
    in.videoStart = Timecode(0, 58, 30, 0);
    in.scanEnd = countOfLabel("01:10:00;00", df) - countOfLabel("00:58:30;00", df);
    in.videoPath = "/v.mov";
    in.markers.push_back(ExportMarker{MarkerKind::videoStart, 0, 0, {}});
    for (std::int64_t f = 1; f < in.scanEnd; ++f) in.markers.push_back(ExportMarker{MarkerKind::cut, f, f, {}});
    const CsvReading csv = csvOf(in);
    ASSERT_EQ(csv.error, "");
    ASSERT_EQ(csv.records.size(), static_cast<std::size_t>(in.scanEnd) + 1);
    const std::int64_t origin = countOfLabel("00:58:30;00", df);
    for (std::int64_t f = 0; f < in.scanEnd; ++f) {
        const std::vector<std::string>& r = csv.records[static_cast<std::size_t>(f) + 1];
        ASSERT_EQ(r[3], labelOfCount(origin + f, df)) << "frame " << f;
        ASSERT_EQ(r[4], r[3]);
        ASSERT_TRUE(isNearestMicrosecond(r[5], f, 2)) << r[5];
    }
}

}  // namespace
}  // namespace kestrin::test
