/*
 * Prepares integer Y'CbCr to RGB coefficients and sums colours over a sparse grid of pixels.
 * sumGrid reads plain 8-bit planes through the tables that make fills, and other layouts pixel by
 * pixel through rgbAt. The tables stay zero unless make is called with depth 8, so pictures with
 * such planes need coefficients made for that depth.
 */
#include "scan/video_frame.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

YuvToRgb YuvToRgb::make(double kr, double kb, bool fullRange, int depth) {
    const double kg = 1.0 - kr - kb;
    // Limited-range levels are the 8-bit ones shifted up: at depth 10 black is 64, the luma span
    // 876 and the chroma centre 512. A depth below 8 would make the shift negative.
    const int up = depth - 8;
    const double yRange = fullRange ? (1 << depth) - 1 : 219 << up;
    const double cRange = fullRange ? (1 << depth) - 1 : 224 << up;
    auto fixed = [](double v) { return static_cast<int>(std::lround(v * 65536.0)); };
    YuvToRgb c;
    c.yOffset = fullRange ? 0 : 16 << up;
    c.cOffset = 128 << up;
    c.yScale = fixed(255.0 / yRange);
    c.crToR = fixed(255.0 * 2.0 * (1.0 - kr) / cRange);
    c.cbToB = fixed(255.0 * 2.0 * (1.0 - kb) / cRange);
    // Green follows from solving the luma equation for it, hence the division by kg; kr and kb
    // must not add up to 1.
    c.cbToG = fixed(255.0 * 2.0 * kb * (1.0 - kb) / kg / cRange);
    c.crToG = fixed(255.0 * 2.0 * kr * (1.0 - kr) / kg / cRange);
    if (depth == 8) {
        for (int v = 0; v < 256; ++v) {
            // The half unit for rounding is added here once, so the chroma tables must not carry
            // it. Limited-range level 235 gives 76309 x 219 + 32768, which shifts down to 255.
            c.yTerm[v] = c.yScale * (v - c.yOffset) + 32768;
            c.crR[v] = c.crToR * (v - c.cOffset);
            c.cbG[v] = c.cbToG * (v - c.cOffset);
            c.crG[v] = c.crToG * (v - c.cOffset);
            c.cbB[v] = c.cbToB * (v - c.cOffset);
        }
    }
    return c;
}

namespace {

bool plainByte(const ComponentLayout& c) { return !c.wide && c.step == 1 && c.offset == 0 && c.shift == 0 && c.depth == 8; }

std::uint8_t clampShifted(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v >> 16, 0, 255)); }

}  // namespace

GridSums VideoFrame::sumGrid(int step) const {
    if (kind_ == Kind::Yuv && plainByte(c_[0]) && plainByte(c_[1]) && plainByte(c_[2])) return sumPlanarYuv8(step);
    GridSums s;
    // The step must be positive or the loop never ends. With height 1080 and step 10 the last row
    // read is 1060.
    for (int y = 0; y + step < height_; y += step) {
        for (int x = 0; x + step < width_; x += step) {
            const Rgb p = rgbAt(x, y);
            s.r += p.r;
            s.g += p.g;
            s.b += p.b;
        }
    }
    return s;
}

// Most video decodes to 8-bit planar Y'CbCr: walk the rows of the planes directly, a table
// lookup per level, so the grid costs next to nothing beside the decoding.
GridSums VideoFrame::sumPlanarYuv8(int step) const {
    const YuvToRgb& t = *yuv_;
    std::int64_t r = 0, g = 0, b = 0;
    for (int y = 0; y + step < height_; y += step) {
        const std::uint8_t* luma = c_[0].base + static_cast<std::int64_t>(y) * c_[0].lineSize;
        const std::uint8_t* cb = c_[1].base + static_cast<std::int64_t>(y >> c_[1].subY) * c_[1].lineSize;
        const std::uint8_t* cr = c_[2].base + static_cast<std::int64_t>(y >> c_[2].subY) * c_[2].lineSize;
        // Cr columns are found with Cb's horizontal shift, so both planes must be subsampled alike
        // across.
        const int sx = c_[1].subX;
        // A sample adds at most 255, so 32 bits hold over 16 million samples per row before the
        // 64-bit totals take over.
        std::uint32_t rowR = 0, rowG = 0, rowB = 0;
        for (int x = 0; x + step < width_; x += step) {
            const std::int32_t yy = t.yTerm[luma[x]];
            const std::uint8_t u = cb[x >> sx], v = cr[x >> sx];
            rowR += clampShifted(yy + t.crR[v]);
            rowG += clampShifted(yy - t.cbG[u] - t.crG[v]);
            rowB += clampShifted(yy + t.cbB[u]);
        }
        r += rowR;
        g += rowG;
        b += rowB;
    }
    return {r, g, b};
}

}  // namespace kestrin
