#include "scan/video_frame.h"

#include <cmath>

namespace kestrin {

YuvToRgb YuvToRgb::make(double kr, double kb, bool fullRange, int depth) {
    const double kg = 1.0 - kr - kb;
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
    c.cbToG = fixed(255.0 * 2.0 * kb * (1.0 - kb) / kg / cRange);
    c.crToG = fixed(255.0 * 2.0 * kr * (1.0 - kr) / kg / cRange);
    return c;
}

}  // namespace kestrin
