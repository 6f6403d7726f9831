#include "scan/grid_averages.h"

namespace kestrin {

std::optional<GridAverages> gridAverages(const VideoFrame& frame) {
    const int w = frame.width();
    const int h = frame.height();
    std::int64_t r = 0, g = 0, b = 0;
    for (int y = 0; y + 10 < h; y += 10) {
        for (int x = 0; x + 10 < w; x += 10) {
            const Rgb p = frame.rgbAt(x, y);
            r += p.r;
            g += p.g;
            b += p.b;
        }
    }
    const std::int64_t cells = static_cast<std::int64_t>(w / 10) * (h / 10);
    if (cells == 0) return std::nullopt;
    return GridAverages{r / cells, g / cells, b / cells};
}

}  // namespace kestrin
