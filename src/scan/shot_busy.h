#pragma once

#include <cstddef>
#include <vector>

#include "scan/shot_detector.h"

namespace kestrin {

// The strength of frame i as a cut between a busy picture, which changes all over every frame
// (a sound picture, sparks), and a calm one: read against the calm side alone, since the busy
// side's own changes are as large as the cut's. Only when the frame's colours moved far more than
// those of the frames on both sides, as a cut moves them and the picture's own motion does not;
// 0 otherwise.
double busyToCalm(const std::vector<ShotSignal>& signal, std::size_t i);

}  // namespace kestrin
