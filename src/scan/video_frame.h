#pragma once

#include <algorithm>
#include <cstdint>

namespace kestrin {

struct Rgb {
    std::uint8_t r, g, b;
};

// How one colour component of a decoded picture is laid out in its plane.
struct ComponentLayout {
    const std::uint8_t* base = nullptr;
    std::int64_t lineSize = 0;
    int step = 1;    // bytes from one pixel to the next
    int offset = 0;  // bytes into the pixel
    int shift = 0;   // bits the value sits above bit 0
    int depth = 8;   // significant bits
    bool wide = false;  // stored in a little-endian 16-bit word
    int subX = 0, subY = 0;  // log2 of the subsampling

    int read(int x, int y) const {
        const std::uint8_t* p = base + static_cast<std::int64_t>(y >> subY) * lineSize +
                                static_cast<std::int64_t>(x >> subX) * step + offset;
        const unsigned v = wide ? static_cast<unsigned>(p[0] | (p[1] << 8)) : p[0];
        return static_cast<int>((v >> shift) & ((1u << depth) - 1u));
    }
};

// Fixed-point coefficients (16 fractional bits) that turn Y'CbCr levels of a picture's depth,
// matrix and range into 8-bit R'G'B'.
struct YuvToRgb {
    int yOffset = 16, cOffset = 128;
    int yScale = 0, crToR = 0, cbToG = 0, crToG = 0, cbToB = 0;
    // The same products for every 8-bit level, rounding included, for the common 8-bit planes.
    std::int32_t yTerm[256] = {}, crR[256] = {}, cbG[256] = {}, crG[256] = {}, cbB[256] = {};

    static YuvToRgb make(double kr, double kb, bool fullRange, int depth);
};

struct GridSums {
    std::int64_t r = 0, g = 0, b = 0;
};

// A decoded picture with access to single pixels. The grid the scan reads is one pixel in a
// hundred, so each is converted on its own, straight from the decoder's planes; only pictures in
// layouts not covered here are converted whole.
class VideoFrame {
public:
    enum class Kind { Yuv, Gray, Rgb };

    int width() const { return width_; }
    int height() const { return height_; }
    bool convertedWholeFrame() const { return wholeFrame_; }

    // Raw planes for readers that sample many pixels and want no RGB conversion.
    Kind kind() const { return kind_; }
    const ComponentLayout& component(int i) const { return c_[i]; }
    // How Y'CbCr and grey levels map to 8-bit R'G'B' (luma's offset and scale included);
    // nullptr for RGB pictures.
    const YuvToRgb* yuvToRgb() const { return yuv_; }

    Rgb rgbAt(int x, int y) const {
        switch (kind_) {
            case Kind::Rgb:
                return {toByte(c_[0].read(x, y), 0), toByte(c_[1].read(x, y), 1), toByte(c_[2].read(x, y), 2)};
            case Kind::Gray: {
                const std::uint8_t v = clamp8(yuv_->yScale * (c_[0].read(x, y) - yuv_->yOffset));
                return {v, v, v};
            }
            case Kind::Yuv:
            default: {
                const int luma = yuv_->yScale * (c_[0].read(x, y) - yuv_->yOffset);
                const int cb = c_[1].read(x, y) - yuv_->cOffset;
                const int cr = c_[2].read(x, y) - yuv_->cOffset;
                return {clamp8(luma + yuv_->crToR * cr), clamp8(luma - yuv_->cbToG * cb - yuv_->crToG * cr),
                        clamp8(luma + yuv_->cbToB * cb)};
            }
        }
    }

    // Sums of R, G and B over every `step`-th column and row, stopping `step` short of the
    // right and bottom edges.
    GridSums sumGrid(int step) const;

    // Set by the frame reader for each picture; `yuv` must outlive the picture.
    void describe(int width, int height, Kind kind, const ComponentLayout (&components)[3], const YuvToRgb* yuv,
                  bool wholeFrame) {
        width_ = width;
        height_ = height;
        kind_ = kind;
        for (int i = 0; i < 3; ++i) c_[i] = components[i];
        yuv_ = yuv;
        wholeFrame_ = wholeFrame;
        for (int i = 0; i < 3; ++i) rgbMax_[i] = (1 << c_[i].depth) - 1;
    }

private:
    GridSums sumPlanarYuv8(int step) const;
    static std::uint8_t clamp8(int fixed) { return static_cast<std::uint8_t>(std::clamp((fixed + 32768) >> 16, 0, 255)); }
    std::uint8_t toByte(int v, int i) const {
        const int max = rgbMax_[i];
        return max == 255 ? static_cast<std::uint8_t>(v) : static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }

    int width_ = 0, height_ = 0;
    Kind kind_ = Kind::Yuv;
    ComponentLayout c_[3];
    const YuvToRgb* yuv_ = nullptr;
    bool wholeFrame_ = false;
    int rgbMax_[3] = {255, 255, 255};
};

}  // namespace kestrin
