// Playback's media: pictures decoded on from any frame are the frames a read from the first
// frame gives under those numbers, the sound from any time is the sound a read from the start
// gives at that time, and the clock's frame is the frame on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "scan/frame_reader.h"
#include "scan/playback.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;

// Every frame of the video from the first, made small as playback makes it, by grid averages.
std::vector<GridAverages> everyFrame(const std::filesystem::path& video) {
    auto reader = FrameReader::open(video, {0, 25});
    EXPECT_TRUE(reader);
    std::vector<GridAverages> out;
    if (!reader) return out;
    while (const VideoFrame* f = (*reader)->next()) out.push_back(*gridAverages(pictureOf(*f, 640, 360)));
    return out;
}

TEST(Playback, PicturesFromAnyFrameAreTheFramesOfThatNumber) {
    TempDir dir;
    const auto video = videos::shotsWithSound();
    const Job job = jobFor(video, dir.path(), 3);
    const auto frames = everyFrame(video);
    ASSERT_EQ(frames.size(), 96u);
    // The grain tells every frame from its neighbours, so a frame off by one shows.
    for (std::size_t k = 1; k < frames.size(); ++k) ASSERT_NE(frames[k], frames[k - 1]) << k;
    // From the first frame, a key frame, the frames either side of one, and the last.
    for (const std::int64_t start : {0, 1, 11, 12, 13, 47, 50, 95}) {
        auto stream = PictureStream::open(job.scan, start, 640, 360);
        ASSERT_TRUE(stream) << start;
        const Picture* first = (*stream)->next();
        ASSERT_NE(first, nullptr) << start;
        EXPECT_EQ((*stream)->frame(), start);
        EXPECT_EQ(*gridAverages(*first), frames[static_cast<std::size_t>(start)]) << "from " << start;
        // Decoded on, past frames it only decodes.
        const std::int64_t on = std::min<std::int64_t>(start + 7, 95);
        const Picture* later = (*stream)->advanceTo(on);
        ASSERT_NE(later, nullptr) << start;
        EXPECT_EQ((*stream)->frame(), on);
        EXPECT_EQ(*gridAverages(*later), frames[static_cast<std::size_t>(on)]) << "from " << start << " on to " << on;
        EXPECT_EQ((*stream)->advanceTo(on - 1), nullptr) << "a frame behind is never given for the one asked";
    }
    // The video's end is the end of the pictures.
    auto last = PictureStream::open(job.scan, 95, 640, 360);
    ASSERT_TRUE(last);
    ASSERT_NE((*last)->next(), nullptr);
    EXPECT_EQ((*last)->next(), nullptr);
}

std::vector<float> sound(const std::filesystem::path& video, double from, double speed, std::size_t most) {
    auto reader = SoundReader::open(video, from, {48000, 2, true}, speed);
    EXPECT_TRUE(reader) << (reader ? "" : reader.error().detail);
    std::vector<float> out(most * 2);
    if (!reader) return {};
    std::size_t got = 0;
    while (got < most) {
        const std::size_t n = (*reader)->read(reinterpret_cast<std::uint8_t*>(out.data() + got * 2), std::min<std::size_t>(4096, most - got));
        if (n == 0) break;
        got += n;
    }
    out.resize(got * 2);
    return out;
}

TEST(Playback, SoundFromAnyTimeIsTheSoundAtThatTime) {
    const auto video = videos::shotsWithSound();
    const auto whole = sound(video, 0.0, 1.0, 48000 * 5);
    // 3.84 seconds of a rising tone, on both channels.
    EXPECT_NEAR(static_cast<double>(whole.size()) / 2, 3.84 * 48000, 48);
    for (const double from : {0.5, 1.0, 2.37}) {
        const auto part = sound(video, from, 1.0, 4800);
        ASSERT_EQ(part.size(), 9600u) << from;
        const auto offset = static_cast<std::size_t>(std::lround(from * 48000)) * 2;
        double worst = 0;
        for (std::size_t i = 0; i < part.size(); ++i) worst = std::max(worst, std::fabs(double{part[i]} - whole[offset + i]));
        EXPECT_LT(worst, 1e-3) << "from " << from;
    }
    // Twice as fast: the same sound in half the samples.
    const auto fast = sound(video, 0.0, 2.0, 48000 * 5);
    EXPECT_NEAR(static_cast<double>(fast.size()) / 2, 3.84 * 48000 / 2, 48);
}

TEST(Playback, AVideoWithoutSoundHasNoSoundToPlay) {
    auto reader = SoundReader::open(videos::twelveShots(), 0.0, {48000, 2, true});
    ASSERT_FALSE(reader);
    EXPECT_EQ(reader.error().kind, ErrorKind::NotFound);
}

TEST(Playback, TheClocksFrameIsTheFrameOnScreen) {
    VideoTiming pal;  // 25 fps in its own unit
    pal.timeScale = 25;
    pal.codecFrameFactor = 1;
    VideoTiming ntsc;  // 29.97 fps in units of 1/30000 second
    ntsc.timeScale = 30000;
    ntsc.codecFrameFactor = 1001;
    struct Case {
        const VideoTiming* video;
        double seconds;
        std::int64_t frame;
    };
    const Case cases[] = {
        {&pal, -0.5, 0},   {&pal, 0.0, 0},       {&pal, 0.039, 0},        {&pal, 0.04, 1},
        {&pal, 1.0, 25},   {&pal, 3.999, 99},    {&ntsc, 1001.0 / 30000, 1}, {&ntsc, 1000.0 / 30000, 0},
        {&ntsc, 1.0, 29},  {&ntsc, 1.001, 30},   {&ntsc, 3600.0 * 1.001, 108000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frameAtSeconds(*c.video, c.seconds), c.frame) << c.seconds;
        // Every frame's own start is that frame, a moment before it the one before.
        const double start = secondsOfFrame(*c.video, c.frame);
        EXPECT_EQ(frameAtSeconds(*c.video, start), c.frame) << c.seconds;
        if (c.frame > 0) {
            EXPECT_EQ(frameAtSeconds(*c.video, start - 1e-4), c.frame - 1) << c.seconds;
        }
    }
}

}  // namespace
}  // namespace kestrin
