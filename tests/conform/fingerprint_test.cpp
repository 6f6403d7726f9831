// The fingerprint: exact on pictures built by hand (range, depth, layouts), and the same picture
// in every encoding a version may come in gives nearly the same print, nearer than the frames
// beside it.
#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "conform/fingerprint.h"
#include "conform/version_reader.h"
#include "support/video_catalogue.h"

namespace kestrin {
namespace {

// A picture whose luma is `level(column, row)` of the 16 by 9 grid, every pixel of a cell alike.
// A cell starts at the pixel its fraction of the picture falls in, rounded down.
struct BuiltPicture {
    int width, height;
    bool wide;  // 10 bits in 16-bit words
    std::vector<std::uint8_t> luma, chroma;
    YuvToRgb yuv;
    VideoFrame frame;

    BuiltPicture(int w, int h, bool tenBit, bool fullRange, const std::function<int(int, int)>& level)
        : width(w), height(h), wide(tenBit), yuv(YuvToRgb::make(0.2126, 0.0722, fullRange, tenBit ? 10 : 8)) {
        const int bytes = tenBit ? 2 : 1;
        luma.assign(static_cast<std::size_t>(w * h * bytes), 0);
        chroma.assign(static_cast<std::size_t>(w * h * bytes), tenBit ? 0 : 128);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int v = level((Fingerprint::kColumns * (x + 1) - 1) / w, (Fingerprint::kRows * (y + 1) - 1) / h);
                const std::size_t at = static_cast<std::size_t>((y * w + x) * bytes);
                luma[at] = static_cast<std::uint8_t>(v & 0xff);
                if (tenBit) luma[at + 1] = static_cast<std::uint8_t>(v >> 8);
            }
        }
        ComponentLayout c[3];
        c[0] = {luma.data(), w * bytes, bytes, 0, 0, tenBit ? 10 : 8, tenBit, 0, 0};
        c[1] = c[2] = {chroma.data(), w * bytes, bytes, 0, 0, tenBit ? 10 : 8, tenBit, 0, 0};
        frame.describe(w, h, VideoFrame::Kind::Yuv, c, &yuv, false);
    }
};

TEST(Fingerprint, CellsAreFullRangeLevelsOfTheirOwnPixels) {
    // Limited range: 16 is black and 235 white; each cell's own level, whatever the size.
    auto pattern = [](int c, int r) { return 16 + (c * 9 + r) * 219 / (16 * 9 - 1); };
    for (const auto& [w, h] : {std::pair{160, 90}, std::pair{1920, 1080}, std::pair{50, 27}}) {
        BuiltPicture p(w, h, false, false, pattern);
        const Fingerprint f = FingerprintSampler().take(p.frame);
        for (int r = 0; r < Fingerprint::kRows; ++r) {
            for (int c = 0; c < Fingerprint::kColumns; ++c) {
                const double expected = (pattern(c, r) - 16) * 255.0 / 219.0 * Fingerprint::kLevel;
                EXPECT_NEAR(f.cells[static_cast<std::size_t>(r * Fingerprint::kColumns + c)], expected, 1.0)
                    << w << "x" << h << " cell " << c << "," << r;
            }
        }
    }
    // The same picture at full range and at 10 bits gives the same print.
    BuiltPicture limited(160, 90, false, false, [](int c, int) { return 16 + c * 13; });
    BuiltPicture full(160, 90, false, true, [](int c, int) { return (c * 13) * 255 / 219; });
    BuiltPicture tenBits(160, 90, true, false, [](int c, int) { return (16 + c * 13) * 4; });
    FingerprintSampler sampler;
    const Fingerprint a = sampler.take(limited.frame);
    EXPECT_LE(fingerprintDistance(a, sampler.take(full.frame)), static_cast<std::uint32_t>(Fingerprint::kCells * Fingerprint::kLevel / 2));
    EXPECT_EQ(fingerprintDistance(a, sampler.take(tenBits.frame)), 0u);
    // Black and white are the ends of the scale.
    BuiltPicture black(64, 36, false, false, [](int, int) { return 16; });
    BuiltPicture white(64, 36, false, false, [](int, int) { return 235; });
    EXPECT_EQ(fingerprintDistance(sampler.take(black.frame), Fingerprint{}), 0u);
    EXPECT_EQ(fingerprintDistance(sampler.take(black.frame), sampler.take(white.frame)),
              static_cast<std::uint32_t>(Fingerprint::kCells * 255 * Fingerprint::kLevel));
}

TEST(Fingerprint, TheSamePictureInEveryEncoding) {
    StopFlag stop{false};
    const auto reference = readVersion(test::videos::picture(test::videos::kPictureEncodings[0]), false, stop, {});
    ASSERT_TRUE(reference) << reference.error().detail;
    ASSERT_EQ(reference->prints.size(), 30u);
    const double level = Fingerprint::kCells * Fingerprint::kLevel;
    for (const auto& encoding : std::span(test::videos::kPictureEncodings).subspan(1)) {
        const auto other = readVersion(test::videos::picture(encoding), false, stop, {});
        ASSERT_TRUE(other) << encoding.file << ": " << other.error().detail;
        ASSERT_EQ(other->prints.size(), 30u) << encoding.file;
        double total = 0;
        for (std::size_t i = 0; i < 30; ++i) {
            const std::uint32_t same = fingerprintDistance(reference->prints[i], other->prints[i]);
            total += same / level;
            // Nearer to its own frame than to the frames on either side.
            if (i > 0) {
                EXPECT_LT(same, fingerprintDistance(reference->prints[i - 1], other->prints[i])) << encoding.file << " frame " << i;
            }
            if (i + 1 < 30) {
                EXPECT_LT(same, fingerprintDistance(reference->prints[i + 1], other->prints[i])) << encoding.file << " frame " << i;
            }
        }
        EXPECT_LT(total / 30, 1.0) << encoding.file << ": mean distance in levels";
    }
}

TEST(Fingerprint, AVersionTooSmallForTheGridIsRefused) {
    StopFlag stop{false};
    const auto tiny = readVersion(test::videos::tinyPicture(10), true, stop, {});
    ASSERT_FALSE(tiny);
    EXPECT_EQ(tiny.error().kind, ErrorKind::PictureTooSmall);
    const auto missing = readVersion("/nonexistent/reel.mp4", true, stop, {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
}

}  // namespace
}  // namespace kestrin
