/*
 * Checks the timeline JSON made by cutListOtio, by parsing it back and comparing it with counts
 * worked out from each case's timecode labels. otioOf runs the writer and the parser, rangeOf and
 * framesOf turn time objects into whole frames while checking their schema and rate, and
 * percentDecoded undoes the URL escaping. The parameterised test walks one document per case from
 * timeline to stack, track, clips and markers; the tests after it change one input field of a
 * chosen case and look at what follows from it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "export/cut_list_cases.h"
#include "export/exact_seconds.h"
#include "export/label_math.h"
#include "export/otio_writer.h"

namespace kestrin::test {
namespace {

using nlohmann::json;

json otioOf(const ExportInput& in) {
    const Result<std::string> text = cutListOtio(in);
    if (!text.ok()) {
        // ASSERT macros need a void function, so the failure is recorded here and a null document
        // returned; a later at() on it throws and ends the test.
        ADD_FAILURE() << "writer refused: " << text.error().detail;
        return json();
    }
    // With exceptions turned off, text that does not parse comes back as a discarded value instead
    // of a throw.
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded()) ADD_FAILURE() << "not JSON";
    return doc;
}

double rateOf(std::size_t row) {
    const RationalRate r = trueRate(row);
    return static_cast<double>(r.num) / static_cast<double>(r.den);
}

// A RationalTime.1 holding a whole number of frames at `rate`; the frame count.
std::int64_t framesOf(const json& t, double rate) {
    EXPECT_EQ(t.at("OTIO_SCHEMA"), "RationalTime.1");
    // The rate is compared exactly, so the JSON text must carry enough digits to give back the
    // same double, also for a fractional rate.
    EXPECT_EQ(t.at("rate").get<double>(), rate);
    const double v = t.at("value").get<double>();
    EXPECT_EQ(v, static_cast<double>(static_cast<std::int64_t>(v))) << "not a whole frame: " << v;
    return static_cast<std::int64_t>(v);
}

std::pair<std::int64_t, std::int64_t> rangeOf(const json& r, double rate) {
    EXPECT_EQ(r.at("OTIO_SCHEMA"), "TimeRange.1");
    return {framesOf(r.at("start_time"), rate), framesOf(r.at("duration"), rate)};
}

std::string percentDecoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // An escape needs two characters after the percent sign; one cut short by the end of the
        // string is copied as it stands. The loop's own step passes the sign and the added two
        // pass the digits.
        if (s[i] == '%' && i + 2 < s.size()) {
            out.push_back(static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// The fields OTIO 0.17 writes for every Item, with the values of an item that holds no effect.
void expectPlainItem(const json& j, const char* schema) {
    EXPECT_EQ(j.at("OTIO_SCHEMA"), schema);
    EXPECT_TRUE(j.at("metadata").is_object());
    EXPECT_TRUE(j.at("name").is_string());
    EXPECT_EQ(j.at("effects"), json::array());
    EXPECT_EQ(j.at("enabled"), true);
}

class OtioExport : public testing::TestWithParam<CutListCase> {};

TEST_P(OtioExport, ClipsTileTheScanAndMarkersSitOnTheCuts) {
    const CutListCase& c = GetParam();
    const ExportInput in = inputOf(c);
    const LabelRate labels = labelRateOf(c.rateRow);
    const double rate = rateOf(c.rateRow);
    const json doc = otioOf(in);
    ASSERT_TRUE(doc.is_object());

    EXPECT_EQ(doc.at("OTIO_SCHEMA"), "Timeline.1");
    EXPECT_EQ(doc.at("name"), c.title);
    EXPECT_EQ(framesOf(doc.at("global_start_time"), rate), countOfLabel(c.scanStart, labels));
    const json& stack = doc.at("tracks");
    expectPlainItem(stack, "Stack.1");
    ASSERT_EQ(stack.at("children").size(), 1u);
    const json& track = stack.at("children")[0];
    expectPlainItem(track, "Track.1");
    EXPECT_EQ(track.at("kind"), "Video");
    EXPECT_TRUE(track.at("source_range").is_null());

    const json& clips = track.at("children");
    // Cuts divide the scan, so two cuts make three clips and no cut still makes one. The marker
    // check below relies on this when it indexes clipStartsInTrack with i + 1.
    ASSERT_EQ(clips.size(), c.cuts.size() + 1);
    // Two clocks run side by side: expectedStart counts in the source's timecode, beginning at the
    // scan start label, while trackTime counts from zero at the head of the track. Clips are
    // checked against the first, markers against the second.
    std::int64_t expectedStart = countOfLabel(c.scanStart, labels);
    std::int64_t trackTime = 0;
    std::vector<std::int64_t> clipStartsInTrack;
    for (const json& clip : clips) {
        expectPlainItem(clip, "Clip.2");
        EXPECT_EQ(clip.at("name"), "Final cut v2.mov");
        const auto [start, duration] = rangeOf(clip.at("source_range"), rate);
        EXPECT_EQ(start, expectedStart) << "a gap or an overlap before this clip";
        EXPECT_GT(duration, 0);
        clipStartsInTrack.push_back(trackTime);
        expectedStart = start + duration;
        trackTime += duration;

        // The reference is looked up through the key the clip itself names, so a key without an
        // entry throws here.
        const std::string key = clip.at("active_media_reference_key");
        const json& ref = clip.at("media_references").at(key);
        EXPECT_EQ(ref.at("OTIO_SCHEMA"), "ExternalReference.1");
        EXPECT_EQ(ref.at("target_url"), "file:///media/Reel%207/Final%20cut%20v2.mov");
        EXPECT_EQ(percentDecoded(ref.at("target_url").get<std::string>().substr(7)), kCaseVideo.string());
        // The available range describes the whole video and is the same for every clip, unlike the
        // source range, which covers one clip's share.
        const auto [availableStart, availableDuration] = rangeOf(ref.at("available_range"), rate);
        EXPECT_EQ(availableStart, countOfLabel(c.videoStart, labels));
        EXPECT_EQ(availableDuration, *in.videoLength);
    }
    EXPECT_EQ(expectedStart, countOfLabel(c.scanEnd, labels)) << "the clips do not reach the scan end";

    const json& markers = track.at("markers");
    ASSERT_EQ(markers.size(), c.cuts.size());
    for (std::size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE("marker " + std::to_string(i + 1));
        const json& m = markers[i];
        EXPECT_EQ(m.at("OTIO_SCHEMA"), "Marker.2");
        char number[24];
        std::snprintf(number, sizeof number, "%03zu", i + 1);
        EXPECT_EQ(m.at("name"), "Cut " + std::string(number) + " " + c.cuts[i]);
        const auto [at, length] = rangeOf(m.at("marked_range"), rate);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(at, clipStartsInTrack[i + 1]) << "a marker off the start of the clip after its cut";
        // The markers made from cuts are the last entries of in.markers. With three entries and
        // two cuts, the first written marker belongs to index 1.
        const std::size_t markerIndex = in.markers.size() - c.cuts.size() + i;
        EXPECT_EQ(m.at("metadata").at("kestrin").at("marker_tick"), in.markers[markerIndex].tick);
    }
}

// The title becomes part of the test's name, so titles must be unique and hold only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Cases, OtioExport, testing::ValuesIn(cutListCases()),
                         [](const testing::TestParamInfo<CutListCase>& p) { return p.param.title; });

TEST(OtioExportNames, GivenMarkerNamesAreKept) {
    ExportInput in = inputOf(cutListCases()[1]);
    // Index 1 is the first cut of this case and comes out as marker 0. The second keeps its
    // generated name and its number 002, so a given name does not shift the numbering.
    in.markers[1].name = "Door slam";
    const json doc = otioOf(in);
    const json& markers = doc.at("tracks").at("children")[0].at("markers");
    EXPECT_EQ(markers[0].at("name"), "Door slam");
    EXPECT_EQ(markers[1].at("name"), "Cut 002 10:00:00:24");
}

TEST(OtioExportUrl, EveryByteThatCouldMisleadAReaderIsEscaped) {
    ExportInput in = inputOf(cutListCases()[1]);
    // The two UTF-8 bytes of the accented letter are escaped one by one as %C3%BC, and the literal
    // percent sign as %25, while slashes stay because they separate the path's parts.
    const std::string path = "/m\xC3\xBCsic/100% #1 ?a=b&c;d/[x]+'y'.mov";
    in.videoPath = path;
    const json doc = otioOf(in);
    const std::string url = doc.at("tracks").at("children")[0].at("children")[0].at("media_references")
                                .at("DEFAULT_MEDIA").at("target_url");
    EXPECT_EQ(url, "file:///m%C3%BCsic/100%25%20%231%20%3Fa%3Db%26c%3Bd/%5Bx%5D%2B%27y%27.mov");
    EXPECT_EQ(percentDecoded(url.substr(7)), path);
}

TEST(OtioExportInput, RelativeVideoPathIsRefused) {
    ExportInput in = inputOf(cutListCases()[1]);
    // A file URL holds an absolute path, so there is nothing correct to write for this one.
    in.videoPath = "clips/take1.mov";
    const Result<std::string> text = cutListOtio(in);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().kind, ErrorKind::InvalidInput);
}

// A file name need not be UTF-8; the writer still gives JSON, the stray byte replaced.
TEST(OtioExportInput, FileNameThatIsNotUtf8StillGivesJson) {
    ExportInput in = inputOf(cutListCases()[1]);
    in.videoPath = "/media/take\xFF.mov";
    const json doc = otioOf(in);
    ASSERT_TRUE(doc.is_object());
    const json& clip = doc.at("tracks").at("children")[0].at("children")[0];
    EXPECT_EQ(clip.at("name"), "take\xEF\xBF\xBD.mov");
    // The name gets U+FFFD because JSON text must be UTF-8, but the URL keeps the original byte as
    // %FF and so still leads to the file.
    EXPECT_EQ(clip.at("media_references").at("DEFAULT_MEDIA").at("target_url"), "file:///media/take%FF.mov");
}

// Without the file's length the reference offers what is known to exist: up to the scan end.
TEST(OtioExportInput, UnknownVideoLengthOffersTheMediaUpToTheScanEnd) {
    ExportInput in = inputOf(cutListCases()[3]);
    in.videoLength.reset();
    const json doc = otioOf(in);
    const json& ref = doc.at("tracks").at("children")[0].at("children")[0].at("media_references").at("DEFAULT_MEDIA");
    const auto [start, duration] = rangeOf(ref.at("available_range"), rateOf(5));
    EXPECT_EQ(start, countOfLabel("01:00:00:00", labelRateOf(5)));
    // The range starts at the video's first frame, so its duration is the scan end counted from
    // there.
    EXPECT_EQ(duration, in.scanEnd);
}

}  // namespace
}  // namespace kestrin::test
