#pragma once

#include <cstdint>

#include "report/error.h"
#include "scan/video_frame.h"

namespace kestrin {

struct GridAverages {
    std::int64_t r = 0, g = 0, b = 0;
    bool operator==(const GridAverages&) const = default;
};

// The average red, green and blue of one pixel in a hundred: every tenth column and row from 0,
// stopping short of the last ten. The divisor is the number of ten-by-ten cells, the same for
// every frame of a video, so averages of two frames are always comparable. PictureTooSmall for a
// picture narrower or lower than ten pixels.
Result<GridAverages> gridAverages(const VideoFrame& frame);

}  // namespace kestrin
