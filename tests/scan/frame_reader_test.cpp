/*
 * Checks the frame reader against generated clips: which frame it delivers first, how it steps and
 * ends, whether repeated readings agree, and whether its two ways of reading pixels agree. The
 * tests open a reader at a start time and pull frames with next() until it returns null. Pictures
 * are judged by their grid averages, as a nearest shot colour or as a channel by channel
 * comparison, except in the Theora test, which hashes the plane samples. The clips come from the
 * fixture helpers, so expected frame counts follow from the clip definitions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "scan/frame_reader.h"
#include "scan/grid_averages.h"
#include "support/scan_runner.h"
#include "support/video_fixtures.h"

namespace kestrin {
namespace {

using namespace test;
using videos::kShotVideos;


// Which of the three shots a frame belongs to, by its colour.
int shotOf(const VideoFrame& frame) {
    const auto a = gridAverages(frame);
    if (!a) return -1;
    const int colours[3][3] = {{255, 0, 0}, {0x20, 0x40, 0xc0}, {0x30, 0xa0, 0x40}};
    // A negative index means no colour has been tried yet, so the first one is taken whatever its
    // distance. On a tie the lower index stays.
    int best = -1;
    std::int64_t bestDistance = 0;
    for (int i = 0; i < 3; ++i) {
        // Encoding shifts colours slightly, so the nearest one is sought, not an equal one. An
        // average of (250, 4, 3) is 12 from red and far from the other two.
        const std::int64_t d = std::llabs(a->r - colours[i][0]) + std::llabs(a->g - colours[i][1]) +
                               std::llabs(a->b - colours[i][2]);
        if (best < 0 || d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

TEST(FrameReader, FirstFrameIsExactlyTheStartFrame) {
    TempDir unused;
    for (const auto& v : kShotVideos) {
        const auto video = videos::shots(v);
        // The job is made only for its measured timing; no scan runs here.
        const VideoTiming timing = jobFor(video, unused.path(), v.row).scan.video;
        // Key frames, frames between them and B-frames, on both sides of the joins.
        for (std::int64_t k : {0, 5, 30, 31, 40, 49, 50, 62, 89}) {
            auto opened = FrameReader::open(video, {k * timing.codecFrameFactor, timing.timeScale}, *gridOf(timing));
            ASSERT_TRUE(opened) << v.file << ": " << opened.error().detail;
            auto& reader = *opened;
            const VideoFrame* frame = reader->next();
            ASSERT_TRUE(frame) << v.file << " " << k;
            EXPECT_EQ(reader->lastFrameTime().value, k * timing.codecFrameFactor) << v.file << " " << k;
            // The shots cover frames 0 to 30, 31 to 49 and 50 to 89, so 30 and 31, and 49 and 50,
            // are the neighbours across each join.
            EXPECT_EQ(shotOf(*frame), k < 31 ? 0 : k < 50 ? 1 : 2) << v.file << " " << k;
            int delivered = 1;
            std::int64_t previous = reader->lastFrameTime().value;
            while (reader->next()) {
                ++delivered;
                // Times must rise by exactly one frame, so a skipped or repeated frame fails here
                // even if the total came out right.
                ASSERT_EQ(reader->lastFrameTime().value, previous + timing.codecFrameFactor) << v.file << " " << k;
                previous = reader->lastFrameTime().value;
            }
            // Start 0 delivers all 90 frames, start 89 just the last one.
            EXPECT_EQ(delivered, 90 - k) << v.file << " " << k;
        }
    }
}

TEST(FrameReader, StartBeyondTheLastFrameDeliversNothing) {
    const auto video = videos::shots(kShotVideos[0]);
    // 500 * 512 / 12800 is 20 seconds, far past a clip of 90 frames. Opening there must still
    // succeed; the end shows only as a null from next().
    auto reader = FrameReader::open(video, {500 * 512, 12800});
    ASSERT_TRUE(reader) << reader.error().detail;
    EXPECT_EQ((*reader)->next(), nullptr);
}

// Theora decoded on frame threads gives other colours from run to run on pictures like these
// (every other frame's brightness black); a scan must see the same frames every time it reads a file.
TEST(FrameReader, TheoraGivesTheSameFramesOnEveryReading) {
    const auto video = fixtureVideo("theora_flashes.ogv",
                                    "-f lavfi -i testsrc2=size=640x360:rate=25 -t 8 "
                                    "-vf \"geq=lum='if(mod(N,2),lum(X,Y),16)':cb='cb(X,Y)':cr='cr(X,Y)'\" "
                                    "-c:v libtheora -q:v 6");
    auto sums = [&] {
        std::vector<std::uint64_t> out;
        auto reader = FrameReader::open(video, {0, 25});
        EXPECT_TRUE(reader) << reader.error().detail;
        // ASSERT_TRUE returns void and cannot be used in a lambda that returns a list, so a failed
        // open leaves by hand with an empty one.
        if (!reader) return out;
        while (const VideoFrame* frame = (*reader)->next()) {
            std::uint64_t sum = 0;
            for (int c = 0; c < 3; ++c) {
                const ComponentLayout& plane = frame->component(c);
                // Coordinates are those of the full picture. Stepping by the subsampling visits
                // each stored sample once: with subY 1, rows 0, 2, 4 and so on.
                for (int y = 0; y < frame->height(); y += 1 << plane.subY) {
                    // Multiplying before adding makes the sum depend on sample order, so swapped
                    // values show too. Unsigned overflow simply wraps.
                    for (int x = 0; x < frame->width(); x += 1 << plane.subX) sum = sum * 31 + static_cast<std::uint64_t>(plane.read(x, y));
                }
            }
            out.push_back(sum);
        }
        return out;
    };
    const auto first = sums();
    // 8 seconds at 25 fps. Without this check, readings that all came back empty would count as
    // equal.
    EXPECT_EQ(first.size(), 200u);
    for (int run = 0; run < 3; ++run) EXPECT_EQ(sums(), first) << "reading " << run + 2;
}

// The grid read straight from the decoder's planes against a conversion of the whole picture.
TEST(FrameReader, SinglePixelsAgreeWithWholeFrameConversion) {
    // fastPath tells whether the default reader is expected to manage without converting the whole
    // picture; of these formats only the palette one needs the conversion.
    struct Case { const char* file; const char* args; bool fastPath; };
    const Case cases[] = {
        {"sd420.mp4", "testsrc2=size=640x360:rate=25 -frames:v 6 -c:v libx264 -pix_fmt yuv420p", true},
        {"hd420.mp4", "testsrc2=size=1280x720:rate=25 -frames:v 4 -c:v libx264 -pix_fmt yuv420p", true},
        {"hd709.mp4", "testsrc2=size=1280x720:rate=25 -frames:v 4 -c:v libx264 -pix_fmt yuv420p -colorspace bt709 "
                      "-color_primaries bt709 -color_trc bt709 -color_range tv", true},
        {"full.mov", "testsrc2=size=640x480:rate=25 -frames:v 4 -c:v mjpeg -pix_fmt yuvj422p", true},
        {"444.mp4", "testsrc2=size=320x240:rate=25 -frames:v 4 -c:v libx264 -pix_fmt yuv444p", true},
        {"prores.mov", "testsrc2=size=1280x720:rate=25 -frames:v 3 -c:v prores_ks -profile:v 2", true},
        {"gray.mkv", "testsrc2=size=320x240:rate=25 -frames:v 4 -c:v ffv1 -pix_fmt gray", true},
        {"rgb.mov", "testsrc2=size=320x240:rate=25 -frames:v 4 -c:v png -pix_fmt rgb24", true},
        {"nv12.mkv", "testsrc2=size=320x240:rate=25 -frames:v 4 -c:v rawvideo -pix_fmt nv12", true},
        {"palette.mov", "testsrc2=size=320x240:rate=25 -frames:v 4 -vf format=pal8 -c:v png", false},
    };
    for (const auto& c : cases) {
        const auto video = fixtureVideo(std::string("pixels_") + c.file, std::string("-f lavfi -i ") + c.args);
        auto fast = FrameReader::open(video, {0, 25});
        ASSERT_TRUE(fast) << c.file << ": " << fast.error().detail;
        // The same clip with conversion forced serves as the reference. Both readers advance one
        // frame per round, so the pictures compared are the same frame.
        auto whole = FrameReader::open(video, {0, 25}, {.convertWholeFrames = true});
        ASSERT_TRUE(whole) << c.file << ": " << whole.error().detail;
        int frames = 0;
        while (const VideoFrame* a = (*fast)->next()) {
            const VideoFrame* b = (*whole)->next();
            ASSERT_TRUE(b) << c.file;
            EXPECT_EQ(a->convertedWholeFrame(), !c.fastPath) << c.file;
            EXPECT_TRUE(b->convertedWholeFrame());
            const auto x = gridAverages(*a), y = gridAverages(*b);
            ASSERT_TRUE(x && y) << c.file;
            // One level per channel is allowed, since the two paths may round differently.
            EXPECT_LE(std::llabs(x->r - y->r), 1) << c.file << " frame " << frames;
            EXPECT_LE(std::llabs(x->g - y->g), 1) << c.file << " frame " << frames;
            EXPECT_LE(std::llabs(x->b - y->b), 1) << c.file << " frame " << frames;
            ++frames;
        }
        // The shortest clip has 3 frames; fewer would mean the loop ended early and compared too
        // little.
        EXPECT_GE(frames, 3) << c.file;
    }
}

}  // namespace
}  // namespace kestrin
