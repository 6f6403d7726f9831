/*
 * Runs cut lists through four exporters (numbered names, CSV, EDL and OTIO) and checks that they
 * accept and refuse the same inputs. A shared table wraps each exporter as a function that gives
 * only its error, so one loop can put an input to them all. Most inputs are copies of a sound case
 * with one change, and the tests rely on the order of its markers: video start, scan start, then
 * the cuts. Further tests cover the shots derived from the markers, the text of exact seconds and
 * the numbered names.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <optional>

#include "export/csv_writer.h"
#include "export/cut_list_timing.h"
#include "export/cut_list_cases.h"
#include "export/edl_writer.h"
#include "export/exact_seconds.h"
#include "export/label_math.h"
#include "export/marker_names.h"
#include "export/otio_writer.h"

namespace kestrin::test {
namespace {

// Every writer refuses the same inputs with the same kind of error, and each refusal is for the
// one fault the case plants in an input that is otherwise sound.
struct BadInput {
    const char* what;
    ErrorKind kind;
    // Changes a copy of the sound input in place, so that no fault carries over into the next
    // case.
    std::function<void(ExportInput&)> spoil;
};

using Refusal = std::function<std::optional<Error>(const ExportInput&)>;

// The writers return results of different types, so the wrapper drops the value and keeps the
// error; no error means the input was accepted. The writer is captured by value because the
// returned function outlives this call.
template <typename Writer>
Refusal refusalOf(Writer writer) {
    return [writer](const ExportInput& in) -> std::optional<Error> {
        auto written = writer(in);
        if (written.ok()) return std::nullopt;
        return written.error();
    };
}

// Built on the first call and kept, so the reference returned stays valid. The names serve the
// failure messages.
const std::vector<std::pair<const char*, Refusal>>& writers() {
    static const std::vector<std::pair<const char*, Refusal>> all{
        {"numbered names", refusalOf(numberedMarkerNames)},
        {"CSV", refusalOf(cutListCsv)},
        {"EDL", refusalOf(cutListEdl)},
        {"OTIO", refusalOf(cutListOtio)},
    };
    return all;
}

// The tick stays 0 whatever the frame, which the writers accept, and the marker has no name.
ExportMarker cutAt(std::int64_t frame) { return ExportMarker{MarkerKind::cut, frame, 0, std::nullopt}; }
// The last argument is a length in frames: a cue's out lies at its frame plus this length, and a
// hit keeps 0.
ExportMarker spotted(MarkerKind kind, std::int64_t frame, std::int64_t frames = 0) {
    return ExportMarker{kind, frame, 0, std::string("spotted"), frames};
}

TEST(ExportInputChecks, EveryWriterRefusesTheSameFaults) {
    const ExportInput sound = inputOf(cutListCases()[0]);  // 25 fps, scan after the video start
    for (const auto& [name, refusal] : writers()) ASSERT_EQ(refusal(sound), std::nullopt) << name;
    // Spotted markers on a cut's frame, after it, and a cue whose out is the scan's last frame.
    ExportInput withSpots = sound;
    // Markers 0 and 1 are the video start and the scan start, so 2 is the first cut. The
    // insertions below go in at 3 and 4, directly after it, since markers must not go back in
    // frame order.
    const std::int64_t cut = withSpots.markers[2].videoFrame;
    withSpots.markers.insert(withSpots.markers.begin() + 3, spotted(MarkerKind::hit, cut));
    withSpots.markers.insert(withSpots.markers.begin() + 4, spotted(MarkerKind::cueIn, cut, 1));
    // The length is chosen so that the out falls on scanEnd - 1, the last frame allowed. The fault
    // list has the other side of this limit: a cue at scanEnd - 2 with length 2 ends on scanEnd
    // and is refused.
    withSpots.markers.push_back(spotted(MarkerKind::cueIn, withSpots.markers.back().videoFrame,
                                        withSpots.scanEnd - 1 - withSpots.markers.back().videoFrame));
    for (const auto& [name, refusal] : writers()) ASSERT_EQ(refusal(withSpots), std::nullopt) << name;

    // The edits count on the sound layout, with cuts from index 2 on and at least two of them.
    // Values sit just past their limits: the rate rows run from 0 to 5, so 6 is the first bad one,
    // and at 25 fps the last frame number is 24.
    const std::vector<BadInput> faults{
        {"rate row past the table", ErrorKind::InvalidInput, [](ExportInput& in) { in.rateRow = 6; }},
        {"session start with frame 25 at 25 fps", ErrorKind::InvalidInput,
         [](ExportInput& in) { in.sessionStart = Timecode(0, 59, 50, 25); }},
        {"video start in hour 24", ErrorKind::InvalidInput, [](ExportInput& in) { in.videoStart = Timecode(24, 0, 0, 0); }},
        {"video before the session", ErrorKind::InvalidInput, [](ExportInput& in) { in.sessionToVideo = -1; }},
        {"empty scan", ErrorKind::InvalidInput, [](ExportInput& in) { in.scanEnd = in.scanStart; }},
        {"video shorter than the scan", ErrorKind::InvalidInput, [](ExportInput& in) { in.videoLength = in.scanEnd - 1; }},
        {"no video-start marker", ErrorKind::InvalidInput, [](ExportInput& in) { in.markers.erase(in.markers.begin()); }},
        {"video-start marker off frame 0", ErrorKind::InvalidInput, [](ExportInput& in) { in.markers[0].videoFrame = 1; }},
        {"scan after the video start without its marker", ErrorKind::InvalidInput,
         [](ExportInput& in) { in.markers.erase(in.markers.begin() + 1); }},
        {"scan-start marker off the scan start", ErrorKind::InvalidInput, [](ExportInput& in) { ++in.markers[1].videoFrame; }},
        {"scan-start marker when the scan begins at the video start", ErrorKind::InvalidInput,
         [](ExportInput& in) {
             // The marker moves to frame 0 together with the scan start, so it isn't refused for
             // lying off the scan start; the fault left is that it is there at all.
             in.scanStart = 0;
             in.markers[1].videoFrame = 0;
         }},
        {"a later cut on the scan start", ErrorKind::InvalidInput, [](ExportInput& in) { in.markers[3].videoFrame = in.scanStart; }},
        {"cut on the scan end", ErrorKind::InvalidInput, [](ExportInput& in) { in.markers.back().videoFrame = in.scanEnd; }},
        {"cuts out of order", ErrorKind::InvalidInput, [](ExportInput& in) { std::swap(in.markers[2], in.markers[3]); }},
        {"two cuts on one frame", ErrorKind::InvalidInput, [](ExportInput& in) { in.markers.push_back(in.markers.back()); }},
        {"a second video-start marker among the cuts", ErrorKind::InvalidInput,
         [](ExportInput& in) { in.markers.push_back(ExportMarker{MarkerKind::videoStart, in.scanEnd - 1, 0, {}}); }},
        {"a hit before the marker before it", ErrorKind::InvalidInput,
         [](ExportInput& in) { in.markers.push_back(spotted(MarkerKind::hit, in.markers.back().videoFrame - 1)); }},
        {"a hit on the scan end", ErrorKind::InvalidInput,
         [](ExportInput& in) { in.markers.push_back(spotted(MarkerKind::hit, in.scanEnd)); }},
        {"a cue that runs to the scan end", ErrorKind::InvalidInput,
         [](ExportInput& in) { in.markers.push_back(spotted(MarkerKind::cueIn, in.scanEnd - 2, 2)); }},
        {"a cut before the hit before it", ErrorKind::InvalidInput,
         [](ExportInput& in) { in.markers.insert(in.markers.begin() + 3, spotted(MarkerKind::hit, in.markers[3].videoFrame + 1)); }},
        {"scan end past 24:59:59:24", ErrorKind::OutOfRange,
         [](ExportInput& in) {
             // Two hours at 25 fps are 180000 frames, so a scan from 23:00:00:00 ends on
             // 25:00:00:00, one frame past the last label.
             in.videoStart = Timecode(23, 0, 0, 0);
             // The session starts at 00:59:50:00, so it reaches 23:00:00:00 after 2070000 - 89750
             // = 1980250 frames, and both clocks show the same label there.
             in.sessionToVideo = 23LL * 3600 * 25 - (59 * 60 + 50) * 25;
             in.scanEnd = 2LL * 3600 * 25;
             // A length kept from the sound case could be shorter than this long scan, and that
             // fault is InvalidInput, not the OutOfRange expected here.
             in.videoLength.reset();
         }},
    };
    for (const BadInput& f : faults) {
        ExportInput in = sound;
        f.spoil(in);
        for (const auto& [name, refusal] : writers()) {
            const std::optional<Error> error = refusal(in);
            // Must stop the test on failure, since the next lines read through the optional.
            ASSERT_TRUE(error.has_value()) << name << " wrote " << f.what;
            EXPECT_EQ(error->kind, f.kind) << name << ", " << f.what;
            EXPECT_FALSE(error->detail.empty()) << name << ", " << f.what;
        }
    }
}

// Drop-frame labels are counted up to 24:59:59;29; an out point on the label after it has none.
// The frame comparison finds a cut on the scan's first frame (against the black before it): the
// marker file has it, on the scan start's tick, and so does the CSV; no shot begins there.
TEST(ExportInputChecks, AFirstCutOnTheScanStartBeginsNoShot) {
    const ExportInput plain = inputOf(cutListCases()[0]);
    ExportInput withFirst = plain;
    // Goes in after the scan-start marker and before the first cut, so two markers share the
    // scan's first frame.
    withFirst.markers.insert(withFirst.markers.begin() + 2, cutAt(plain.scanStart));
    for (const auto& [name, refusal] : writers()) EXPECT_EQ(refusal(withFirst), std::nullopt) << name;
    const auto a = CutListTiming::make(plain), b = CutListTiming::make(withFirst);
    ASSERT_TRUE(a && b);
    // The same number of shots with the same ins and outs shows that the added cut neither starts
    // a shot nor splits off an empty one.
    ASSERT_EQ(a->shots().size(), b->shots().size());
    for (std::size_t i = 0; i < a->shots().size(); ++i) {
        EXPECT_EQ(a->shots()[i].in, b->shots()[i].in);
        EXPECT_EQ(a->shots()[i].out, b->shots()[i].out);
    }
    const auto csv = cutListCsv(withFirst);
    ASSERT_TRUE(csv);
    // Each record ends in one line feed and no name here contains one, so counting line feeds
    // counts records.
    EXPECT_EQ(std::count(csv->begin(), csv->end(), '\n'), static_cast<long>(withFirst.markers.size()) + 1);  // and the header
}

TEST(ExportInputChecks, ScanEndMayReachTheLastLabelOfHour24AndNoFurther) {
    const LabelRate df = labelRateOf(2);
    ExportInput in;
    in.rateRow = 2;
    in.sessionStart = Timecode(23, 0, 0, 0);
    in.videoStart = Timecode(23, 0, 0, 0);
    // A drop-frame hour has 107892 frames, so this is 2 x 107892 - 1 = 215783. The scan end is
    // exclusive: the last frame inside, where the cut is put, has the label before it,
    // 24:59:59;28.
    in.scanEnd = countOfLabel("24:59:59;29", df) - countOfLabel("23:00:00;00", df);
    in.videoPath = "/v.mov";
    in.markers = {ExportMarker{MarkerKind::videoStart, 0, 0, {}}, cutAt(in.scanEnd - 1)};
    const Result<std::vector<std::string>> names = numberedMarkerNames(in);
    ASSERT_TRUE(names.ok()) << names.error().detail;
    EXPECT_EQ(names->back(), "Cut 001 24:59:59;28");

    // The cut still lies inside the longer scan, so the end, now without a label, is the one
    // fault.
    ++in.scanEnd;
    for (const auto& [name, refusal] : writers()) {
        const std::optional<Error> error = refusal(in);
        ASSERT_TRUE(error.has_value()) << name;
        EXPECT_EQ(error->kind, ErrorKind::OutOfRange) << name;
    }
}

// The row picks the frame rate. The values in the test show 30 fps for row 0, 30000/1001 for rows
// 1 and 2, 25 for row 3, 24 for row 4 and 24000/1001 for row 5.
struct SecondsCase {
    std::size_t row;
    std::int64_t frames;
    const char* text;
};

// Worked by hand from the true rates: 1001/30000 s = 0.0333666..., 1001/24000 s = 0.0417083...
TEST(ExactSeconds, HandWorkedValues) {
    // Rows 1 and 2 agree on frame 1 although row 2 is drop-frame, because dropping changes labels
    // and not time. Rounding goes to the nearest microsecond: two frames in row 5 last
    // 0.0834166... s and give 0.083417. The 2697300 frames in row 2 are 25 drop-frame hours, which
    // shows that no error builds up with length.
    const SecondsCase cases[] = {
        {3, 0, "0.000000"},        {3, 1, "0.040000"},         {3, 37, "1.480000"},
        {0, 1, "0.033333"},        {0, 2, "0.066667"},         {0, 108000, "3600.000000"},
        {1, 1, "0.033367"},        {2, 1, "0.033367"},         {2, 30, "1.001000"},
        {2, 107892, "3599.996400"}, {2, 2697300, "89999.910000"},
        {4, 1, "0.041667"},        {5, 1, "0.041708"},         {5, 2, "0.083417"},
        {5, 24, "1.001000"},       {5, 86400, "3603.600000"},   {5, 3, "0.125125"},
    };
    for (const SecondsCase& c : cases) {
        EXPECT_EQ(exactSeconds(c.frames, c.row), c.text) << "row " << c.row << " frame " << c.frames;
    }
}

// Read back as whole microseconds, every text is the nearest to frames x den / num: twice the
// error, in units of 1/(num x 10^6) s, stays below num. Integers only, so the check is exact.
TEST(ExactSeconds, EveryFrameIsTheNearestMicrosecond) {
    for (std::size_t row = 0; row < 6; ++row) {
        const RationalRate r = trueRate(row);
        // Takes each of the first 3000 frames, then steps by 997. That is a prime sharing no
        // factor with 24000 or 30000, so the samples keep falling on different fractions of a
        // second.
        for (std::int64_t f = 0; f < 200000; f += (f < 3000 ? 1 : 997)) {
            const std::string text = exactSeconds(f, row);
            const std::size_t dot = text.find('.');
            ASSERT_NE(dot, std::string::npos);
            // The sum below takes the digits after the point as whole microseconds, which holds
            // only when there are exactly six.
            ASSERT_EQ(text.size() - dot - 1, 6u) << text;
            const std::int64_t micros = std::stoll(text.substr(0, dot)) * 1000000 + std::stoll(text.substr(dot + 1));
            // For frame 1 at 24000/1001 the text 0.041708 gives 41708 x 24000 - 1001 x 1000000 =
            // -8000; twice that is 16000, below 24000. The neighbour 0.041709 would give 16000,
            // doubled 32000, and fail.
            const std::int64_t error = micros * r.num - f * r.den * 1000000;
            ASSERT_LT(2 * (error < 0 ? -error : error), r.num) << "row " << row << " frame " << f << ": " << text;
        }
    }
}

// A marked dissolve or fade sits among the cuts on its first frame: the CSV lists it with its
// kind, numbered names give it its length and timecode and number only the cuts, the EDL begins
// a dissolve event of its length there and the OTIO joins two clips with a transition reaching
// into both; the clips still tile the scan. Out of order, it is refused.
TEST(ExportTransitions, ListedWithTheirKindAndLength) {
    const ExportInput plain = inputOf(cutListCases()[0]);
    ASSERT_GE(plain.markers.size(), 4u);
    const std::int64_t first = plain.markers[2].videoFrame, second = plain.markers[3].videoFrame;
    // The dissolve begins 4 frames after the first cut and lasts 12, so it ends by frame 16 of
    // this gap and stays clear of the second cut.
    ASSERT_GE(second - first, 20);
    ExportInput in = plain;
    ExportMarker dissolve{MarkerKind::dissolve, first + 4, 0, std::string("Dissolve 12f"), 12};
    in.markers.insert(in.markers.begin() + 3, dissolve);
    for (const auto& [name, refusal] : writers()) EXPECT_EQ(refusal(in), std::nullopt) << name;

    const auto csv = cutListCsv(in);
    ASSERT_TRUE(csv);
    EXPECT_NE(csv->find(",dissolve," + std::to_string(first + 4) + ","), std::string::npos) << *csv;
    EXPECT_NE(csv->find(",Dissolve 12f\r\n"), std::string::npos) << *csv;

    const auto names = numberedMarkerNames(in);
    ASSERT_TRUE(names.ok());
    const auto plainNames = numberedMarkerNames(plain);
    ASSERT_TRUE(plainNames.ok());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
    // the timecode follows it.
    EXPECT_EQ((*names)[3].rfind("Dissolve 12f ", 0), 0u) << (*names)[3];
    // With the dissolve's name taken out, the list must equal the plain one, which proves that the
    // dissolve used up no cut number.
    std::vector<std::string> cutsOnly = *names;
    cutsOnly.erase(cutsOnly.begin() + 3);
    EXPECT_EQ(cutsOnly, *plainNames);

    const auto timing = CutListTiming::make(in);
    ASSERT_TRUE(timing);
    ASSERT_EQ(timing->shots().size(), CutListTiming::make(plain)->shots().size() + 1);
    // Shot 0 begins at the scan start, shot 1 at the first cut and shot 2 at the dissolve. Its out
    // is the next cut, not the end of the blend, whose length is held separately.
    const Shot& blended = timing->shots()[2];
    EXPECT_EQ(blended.in, first + 4);
    EXPECT_EQ(blended.out, second);
    EXPECT_EQ(blended.blend, 12);
    EXPECT_EQ(blended.join, MarkerKind::dissolve);

    const auto edl = cutListEdl(in);
    ASSERT_TRUE(edl);
    const std::string at = timing->videoText(first + 4);
    // The dissolve takes two EDL lines: a cut of no length, with its in and out both on the
    // dissolve's first frame, then the D line with the length padded to three digits.
    EXPECT_NE(edl->find(" V     C        " + at + " " + at + " "), std::string::npos) << *edl;
    EXPECT_NE(edl->find(" V     D    012 " + at + " "), std::string::npos) << *edl;
    EXPECT_NE(edl->find("* Dissolve 12f\r\n"), std::string::npos) << *edl;

    const auto otio = cutListOtio(in);
    ASSERT_TRUE(otio);
    // These searches match raw text, including the space after each colon, so they also depend on
    // how the writer lays out its JSON.
    EXPECT_NE(otio->find("\"OTIO_SCHEMA\": \"Transition.1\""), std::string::npos) << *otio;
    EXPECT_NE(otio->find("\"transition_type\": \"SMPTE_Dissolve\""), std::string::npos);
    EXPECT_NE(otio->find("\"name\": \"Dissolve 12f\""), std::string::npos);

    ExportInput early = in;
    // Puts the dissolve on the first cut's own frame. A hit or a cue may share a cut's frame, but
    // a dissolve there is refused.
    early.markers[3].videoFrame = first;
    for (const auto& [name, refusal] : writers()) EXPECT_NE(refusal(early), std::nullopt) << name;
}

// The start names ignore the number and timecode passed in. A cut's number is padded to three
// digits but never cut short, so 1000 keeps all four, and the last argument puts a semicolon
// before the frames.
TEST(NumberedMarkerNames, FixedTextsAndCutsWithTheirSessionTimecode) {
    EXPECT_EQ(numberedMarkerName(MarkerKind::videoStart, 0, Timecode(1, 0, 0, 0), false), "Video start");
    EXPECT_EQ(numberedMarkerName(MarkerKind::scanStart, 0, Timecode(1, 0, 0, 0), true), "Scan start");
    EXPECT_EQ(numberedMarkerName(MarkerKind::cut, 12, Timecode(1, 0, 4, 10), false), "Cut 012 01:00:04:10");
    EXPECT_EQ(numberedMarkerName(MarkerKind::cut, 1, Timecode(1, 1, 0, 2), true), "Cut 001 01:01:00;02");
    EXPECT_EQ(numberedMarkerName(MarkerKind::cut, 1000, Timecode(2, 0, 0, 0), false), "Cut 1000 02:00:00:00");
}

TEST(NumberedMarkerNames, WholeListCountsOnlyTheCuts) {
    for (const CutListCase& c : cutListCases()) {
        SCOPED_TRACE(c.title);
        const Result<std::vector<std::string>> names = numberedMarkerNames(inputOf(c));
        ASSERT_TRUE(names.ok());
        std::vector<std::string> expected{"Video start"};
        if (c.scanStart != c.videoStart) expected.push_back("Scan start");
        for (std::size_t i = 0; i < c.cuts.size(); ++i) {
            char number[24];
            std::snprintf(number, sizeof number, "%03zu", i + 1);
            // The names carry session timecodes, yet the case's video labels can be expected here,
            // because its session reaches the video start at that start's own label.
            expected.push_back("Cut " + std::string(number) + " " + c.cuts[i]);
        }
        EXPECT_EQ(*names, expected);
    }
}

}  // namespace
}  // namespace kestrin::test
