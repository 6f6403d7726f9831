/*
 * Measures the distance from x to the whole numbers on both sides and takes the nearer.
 */
#include "markerfile/tick_rounder.h"

#include <cmath>

namespace kestrin {

std::int64_t rounder(double x, double& remainder) {
    const double up = std::ceil(x) - x;
    const double down = x - std::floor(x);
    if (up > down) {
        remainder = down;
        return static_cast<std::int64_t>(std::floor(x));
    }
    // 2.5 lies 0.5 from both, so it gives 3 and leaves -0.5.
    remainder = -up;
    return static_cast<std::int64_t>(std::ceil(x));
}

}  // namespace kestrin
