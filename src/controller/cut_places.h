#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controller/job.h"
#include "scan/scan_result.h"

namespace kestrin {

// Where a cut lies, as a script is told: its frame after the video's first, the label of the
// marker it became on the video's timecode, and its time in the video in seconds.
struct CutPlace {
    std::int64_t videoFrame = 0;
    std::string timecode;
    double seconds = 0;
};

std::vector<CutPlace> cutPlaces(const Job& job, const std::vector<Cut>& cuts);

}  // namespace kestrin
