/*
 * Keeps the current row inside the rate table: a bad starting row becomes 0, a bad later index
 * changes nothing.
 */
#include "timecode/frame_rate.h"

namespace kestrin {

FrameRateContext::FrameRateContext(std::size_t row) : row_(row < FrameRateTable.size() ? row : 0) {}

void FrameRateContext::setFrameRateContext(std::int64_t index) {
    if (index >= 0 && index < static_cast<std::int64_t>(FrameRateTable.size())) {
        row_ = static_cast<std::size_t>(index);
    }
}

}  // namespace kestrin
