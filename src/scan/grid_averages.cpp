/*
 * Reduces a frame to whole-number mean colours, refusing one that holds no full cell.
 */
#include "scan/grid_averages.h"

namespace kestrin {

Result<GridAverages> gridAverages(const VideoFrame& frame) {
    const int w = frame.width();
    const int h = frame.height();
    const GridSums sums = frame.sumGrid(10);
    // Partial cells drop out: 1925 x 1080 gives 192 * 108 = 20736.
    const std::int64_t cells = static_cast<std::int64_t>(w / 10) * (h / 10);
    if (cells == 0) return Error{ErrorKind::PictureTooSmall, "a picture narrower or lower than 10 pixels"};
    return GridAverages{sums.r / cells, sums.g / cells, sums.b / cells};
}

}  // namespace kestrin
