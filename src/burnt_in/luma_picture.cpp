/*
 * Copies a frame's brightness into 8-bit levels, row after row, either thinned over the whole
 * frame or at full size from a rectangle. Both ways take each pixel through lumaAt, which evens
 * out RGB and other bit depths.
 */
#include "burnt_in/luma_picture.h"

namespace kestrin {
namespace {

int lumaAt(const VideoFrame& frame, int x, int y) {
    if (frame.kind() == VideoFrame::Kind::Rgb) {
        const Rgb c = frame.rgbAt(x, y);
        // The weights add up to 256, so the shift brings white back to 255.
        return (c.r * 77 + c.g * 150 + c.b * 29) >> 8;
    }
    const ComponentLayout& luma = frame.component(0);
    const int v = luma.read(x, y);
    // A 10-bit 940 becomes 235.
    return luma.depth > 8 ? v >> (luma.depth - 8) : v << (8 - luma.depth);
}

}  // namespace

LumaPicture lumaOf(const VideoFrame& frame, int step) {
    LumaPicture p;
    p.width = frame.width() / step;
    p.height = frame.height() / step;
    p.levels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    std::size_t i = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) p.levels[i++] = static_cast<std::uint8_t>(lumaAt(frame, x * step, y * step));
    }
    return p;
}

// Nothing is clamped here: the rectangle must lie inside the frame.
LumaPicture lumaOf(const VideoFrame& frame, int x0, int y0, int w, int h) {
    LumaPicture p;
    p.width = w;
    p.height = h;
    p.levels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::size_t i = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) p.levels[i++] = static_cast<std::uint8_t>(lumaAt(frame, x0 + x, y0 + y));
    }
    return p;
}

}  // namespace kestrin
