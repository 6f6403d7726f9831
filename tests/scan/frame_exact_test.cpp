// Frame k is frame k in every container a composer is handed: the first frame a scan starts on is
// the start frame, every cut marker lies on the tick of the first frame of its shot, and the
// length is the number of frames a viewer sees, from the start, from inside the first key-frame
// interval and from some intervals in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "scan/frame_reader.h"
#include "scan/grid_averages.h"
#include "support/desk.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;
using videos::ContainerVideo;

struct Colour {
    int r, g, b;
};

Colour colourOf(const std::string& name) {
    if (name == "red") return {255, 0, 0};
    if (name == "yellow") return {255, 255, 0};
    const long v = std::strtol(name.c_str() + 2, nullptr, 16);  // 0xRRGGBB
    return {static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF)};
}

// The shot a frame's picture shows: the one whose colour lies nearest its averages.
std::size_t shotShown(const ContainerVideo& v, const VideoFrame& frame) {
    const auto a = gridAverages(frame);
    if (!a) return v.shots->size();
    std::size_t best = 0;
    std::int64_t bestDistance = -1;
    for (std::size_t i = 0; i < v.shots->size(); ++i) {
        const Colour c = colourOf((*v.shots)[i].colour);
        const std::int64_t d = std::llabs(a->r - c.r) + std::llabs(a->g - c.g) + std::llabs(a->b - c.b);
        if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

// The shot frame `k` (as a viewer counts) belongs to.
std::size_t shotOfFrame(const ContainerVideo& v, std::int64_t k) {
    std::int64_t end = -v.hidden;
    for (std::size_t i = 0; i < v.shots->size(); ++i) {
        end += (*v.shots)[i].frames;
        if (k < end) return i;
    }
    return v.shots->size();
}

std::vector<std::int64_t> cutsOf(const ContainerVideo& v) {
    std::vector<std::int64_t> cuts;
    for (const int j : joins(*v.shots)) {
        if (j > v.hidden) cuts.push_back(j - v.hidden);
    }
    return cuts;
}

std::int64_t framesOf(const ContainerVideo& v) {
    std::int64_t frames = -v.hidden;
    for (const Shot& s : *v.shots) frames += s.frames;
    return frames;
}

class FrameExact : public ::testing::TestWithParam<ContainerVideo> {};

}  // namespace

namespace test::videos {
// Test names in failure messages instead of raw bytes.
void PrintTo(const ContainerVideo& v, std::ostream* os) { *os << v.what; }
}  // namespace test::videos

namespace {

TEST_P(FrameExact, StartFramesCutsAndLength) {
    const ContainerVideo& v = GetParam();
    const auto video = v.make();
    const std::int64_t frames = framesOf(v);
    const std::vector<std::int64_t> cuts = cutsOf(v);

    {
        Desk d;
        d.chooseVideo(video);
        EXPECT_NE(d.view.console.find(std::string("approx. video length: ") + v.length + "\n"), std::string::npos)
            << d.view.console;
        EXPECT_EQ(d.controller.rateRow(), v.row);
        EXPECT_EQ(d.controller.totalVideoLengthInFrames(), frames);
    }

    TempDir probed;
    const Job probe = jobFor(video, probed.path(), v.row);
    const VideoTiming& timing = probe.scan.video;
    ASSERT_FALSE(timing.variableRate);
    const std::int64_t unit = timing.codecFrameFactor;
    const std::int64_t session = 3600 * FrameRateTable[v.row].fps + 13;  // an hour and a bit before the video
    const bool cutsAreKeyFrames =
        static_cast<std::int64_t>(v.keyFrames.size()) < frames &&
        std::all_of(cuts.begin(), cuts.end(), [&](std::int64_t c) {
            return std::find(v.keyFrames.begin(), v.keyFrames.end(), c) != v.keyFrames.end();
        });

    for (const std::int64_t start : {std::int64_t{0}, std::int64_t{13}, v.laterStart}) {
        SCOPED_TRACE("start " + std::to_string(start));

        // The first frame delivered is the start frame, and the next the one after it.
        auto reader = FrameReader::open(video, {start * unit, timing.timeScale}, *gridOf(timing));
        ASSERT_TRUE(reader) << reader.error().detail;
        const VideoFrame* first = (*reader)->next();
        ASSERT_TRUE(first);
        EXPECT_EQ((*reader)->lastFrameTime().value, start * unit);
        EXPECT_EQ(shotShown(v, *first), shotOfFrame(v, start));
        ASSERT_TRUE((*reader)->next());
        EXPECT_EQ((*reader)->lastFrameTime().value, (start + 1) * unit);

        std::vector<std::int64_t> fixedMarkers = {exactTick(v.row, session)};
        if (start > 0) fixedMarkers.push_back(exactTick(v.row, session + start));

        // Compare frames: the start frame against nothing, then every cut, each on its tick.
        TempDir dir;
        Job compare = probe;
        compare.distanceFromSessionToVideo = session;
        compare.scan.distanceFromVideoToStart = start;
        compare.scan.distanceToBeScanned = v.compareSpan > 0 ? v.compareSpan : frames - start;
        compare.scan.sensitivity = 40;
        const ScanRun compared = runScan(compare, dir);
        ASSERT_EQ(compared.outcome, ScanOutcome::Written) << compared.status;
        std::vector<std::int64_t> expected = fixedMarkers;
        expected.push_back(exactTick(v.row, session + start));
        const std::int64_t end = start + compare.scan.distanceToBeScanned;
        for (const std::int64_t c : cuts) {
            if (c > start && c < end) expected.push_back(exactTick(v.row, session + c));
        }
        EXPECT_EQ(compared.file.markerTicks, expected) << "compare frames";

        // Seek keyframes: it passes every key frame where it is shown, marks every cut that is
        // one, and marks nothing but key frames.
        TempDir dir2;
        Job keys = compare;
        keys.mode = ScanMode::SeekKeyFrames;
        keys.scan.distanceToBeScanned = frames - start;
        const ScanRun keyed = runScan(keys, dir2);
        ASSERT_EQ(keyed.outcome, ScanOutcome::Written) << keyed.status;
        std::vector<std::int64_t> passed;
        for (const std::int64_t k : v.keyFrames) {
            if (k > start) passed.push_back(k - start);
        }
        EXPECT_EQ(keyed.result.signal.keyFrames, passed) << "key frames passed";
        const auto& ticks = keyed.file.markerTicks;
        ASSERT_GE(ticks.size(), fixedMarkers.size());
        EXPECT_TRUE(std::equal(fixedMarkers.begin(), fixedMarkers.end(), ticks.begin()));
        std::set<std::int64_t> keyTicks, cutTicks;
        for (const std::int64_t k : v.keyFrames) keyTicks.insert(exactTick(v.row, session + k));
        for (const std::int64_t c : cuts) {
            if (c > start) cutTicks.insert(exactTick(v.row, session + c));
        }
        const auto afterFixed = ticks.begin() + static_cast<std::ptrdiff_t>(fixedMarkers.size());
        const std::set<std::int64_t> marked(afterFixed, ticks.end());
        for (const std::int64_t t : marked) EXPECT_TRUE(keyTicks.count(t)) << "a marker off the key frames, tick " << t;
        if (cutsAreKeyFrames) {
            for (const std::int64_t t : cutTicks) EXPECT_TRUE(marked.count(t)) << "the cut at tick " << t << " unmarked";
        } else {
            EXPECT_TRUE(marked.empty()) << "cuts where no key frame marks one";
        }
    }
}

std::string testName(const ::testing::TestParamInfo<ContainerVideo>& info) {
    std::string name;
    bool upper = true;
    for (const char c : std::string(info.param.what)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Containers, FrameExact, ::testing::ValuesIn(videos::containerVideos()), testName);

}  // namespace
}  // namespace kestrin
