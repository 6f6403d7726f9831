#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "scan/grid_averages.h"
#include "scan/scan_result.h"

namespace kestrin {

// The frame comparison's cut: one of the three averages moved by more than the sensitivity since
// the previous frame. A move of exactly the sensitivity is no cut.
inline bool frameComparisonCut(const GridAverages& previous, const GridAverages& current, std::int32_t sensitivity) {
    return std::llabs(current.r - previous.r) > sensitivity || std::llabs(current.g - previous.g) > sensitivity ||
           std::llabs(current.b - previous.b) > sensitivity;
}

// The cuts a frame-comparison scan at `sensitivity` finds in the frames it examined, from its
// kept averages alone. The first frame is compared with averages of 0, as in the scan.
std::vector<Cut> compareCuts(const ScanSignal& signal, std::int32_t sensitivity);

}  // namespace kestrin
