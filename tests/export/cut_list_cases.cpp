/*
 * Turns cut lists written as timecode labels into the frame counts and marker ticks that the
 * exporters take. The labels go through the tests' own counting, and each point becomes a distance
 * from the video start. Ticks are measured from the session start, so the session-to-video
 * distance is added before scaling.
 */
#include "export/cut_list_cases.h"

#include <cmath>
#include <stdexcept>

#include "export/label_math.h"
#include "timecode/frame_rate.h"

namespace kestrin::test {
namespace {

// A negative count means the text is no label at this rate; throwing stops a mistyped case from
// turning into a plausible frame number.
std::int64_t countOrThrow(const std::string& label, LabelRate rate) {
    const std::int64_t n = countOfLabel(label, rate);
    if (n < 0) throw std::invalid_argument("not a label of the case's rate: " + label);
    return n;
}

// Digits are read at offsets 0, 3, 6 and 9 and the separators are skipped, so "00:57:30;00" gives
// 0, 57, 30, 0. The text must have the full eleven characters.
Timecode timecodeOf(const std::string& t) {
    auto two = [&](std::size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
    return Timecode(two(0), two(3), two(6), two(9));
}

}  // namespace

const std::vector<CutListCase>& cutListCases() {
    // Tests pick cases by position (0, 2 and 4), so add new ones at the end.
    static const std::vector<CutListCase> cases{
        {"r25_scanAfterVideoStart", 3, "00:59:50:00", "01:00:00:00", "01:00:04:00", "01:01:00:00",
         {"01:00:04:01", "01:00:10:00", "01:00:59:24"}},
        {"r25_scanAtVideoStart", 3, "00:00:00:00", "10:00:00:00", "10:00:00:00", "10:00:02:00",
         {"10:00:00:01", "10:00:00:24", "10:00:01:00"}},
        {"r23976_scanAtVideoStart", 5, "00:00:00:00", "00:00:00:00", "00:00:00:00", "00:01:00:12",
         {"00:00:00:01", "00:00:00:23", "00:00:01:00", "00:00:59:23", "00:01:00:00"}},
        {"r23976_scanAfterVideoStart", 5, "00:59:58:00", "01:00:00:00", "01:00:00:12", "01:00:31:00",
         {"01:00:00:13", "01:00:30:00"}},
        {"r2997df_minuteBoundaries", 2, "00:57:30;00", "00:59:59;00", "00:59:59;10", "01:11:00;02",
         {"00:59:59;11", "01:00:00;00", "01:00:59;29", "01:01:00;02", "01:09:59;29", "01:10:00;00", "01:10:59;29"}},
        {"r2997df_scanAtVideoStart", 2, "00:00:00;00", "00:00:59;20", "00:00:59;20", "00:02:00;04",
         {"00:00:59;21", "00:01:00;02", "00:01:00;03"}},
        {"r2997nd_labelsDropFrameSkips", 1, "00:58:00:00", "00:59:59:00", "00:59:59:10", "01:01:00:02",
         {"00:59:59:11", "01:01:00:00", "01:01:00:01"}},
    };
    return cases;
}

// At 25 fps "01:00:04:01" on a video starting at "01:00:00:00" gives 4 x 25 + 1 = 101.
std::int64_t frameOf(const CutListCase& c, const std::string& label) {
    const LabelRate rate = labelRateOf(c.rateRow);
    return countOrThrow(label, rate) - countOrThrow(c.videoStart, rate);
}

ExportInput inputOf(const CutListCase& c) {
    const LabelRate rate = labelRateOf(c.rateRow);
    ExportInput in;
    in.rateRow = c.rateRow;
    in.sessionStart = timecodeOf(c.sessionStart);
    in.videoStart = timecodeOf(c.videoStart);
    in.sessionToVideo = countOrThrow(c.videoStart, rate) - countOrThrow(c.sessionStart, rate);
    in.scanStart = frameOf(c, c.scanStart);
    in.scanEnd = frameOf(c, c.scanEnd);
    // The spare 250 frames keep the video longer than the scan, which the writers require.
    in.videoLength = in.scanEnd + 250;
    in.videoPath = kCaseVideo;
    in.markerFileName = c.title;
    const double ticksPerFrame = FrameRateTable[c.rateRow].ticksPerFrame;
    auto marker = [&](MarkerKind kind, std::int64_t frame) {
        // Each tick is rounded once from the full product, so rounding errors do not add up along
        // the list.
        const double exact = static_cast<double>(in.sessionToVideo + frame) * ticksPerFrame;
        return ExportMarker{kind, frame, std::llround(exact), std::nullopt};
    };
    in.markers.push_back(marker(MarkerKind::videoStart, 0));
    // A scan that begins on the video start gets no marker of its own, since writers refuse one
    // there.
    if (in.scanStart > 0) in.markers.push_back(marker(MarkerKind::scanStart, in.scanStart));
    for (const std::string& cut : c.cuts) in.markers.push_back(marker(MarkerKind::cut, frameOf(c, cut)));
    return in;
}

}  // namespace kestrin::test
