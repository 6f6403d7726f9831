#pragma once

#include <cstdint>
#include <string>

#include "timecode/frame_rate.h"

namespace kestrin {

// A length of picture as spotting lists give it, m:ss:ff: minutes (as many as it takes, hours
// folded in), seconds and frames. At drop-frame it is the label that many frames after
// 00:00:00:00 reads, so that it stays on the clock's time as the labels do.
std::string durationText(std::int64_t frames, const rateStructure& rate);

}  // namespace kestrin
