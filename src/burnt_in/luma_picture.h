#pragma once

#include <cstdint>
#include <vector>

#include "scan/video_frame.h"

namespace kestrin {

// A picture's 8-bit luma, kept after its frame is gone.
struct LumaPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> levels;  // row after row

    std::uint8_t at(int x, int y) const { return levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Every `step`-th pixel of every `step`-th row of the frame's luma.
LumaPicture lumaOf(const VideoFrame& frame, int step = 1);

// The part x0..x0+w, y0..y0+h of the frame's luma, at full size.
LumaPicture lumaOf(const VideoFrame& frame, int x0, int y0, int w, int h);

}  // namespace kestrin
