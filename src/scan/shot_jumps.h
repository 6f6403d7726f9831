#pragma once

#include <cstddef>
#include <vector>

#include "scan/shot_detector.h"

namespace kestrin {

// The strength of frame i as a jump within one shot of a living scene: a fixed camera on a still
// set where only the people move, and they jump. Such a change holds too little of the picture's
// content for a cut by the other readings, as a tile changing on a screen does; but a screen
// stands still around its tile, while the people move before and after their jump. 0 when the
// frames either side do not all move.
double jumpInLivingScene(const std::vector<ShotSignal>& signal, std::size_t i);

// The strength of frame i as a jump within a shot that moves all over, frames four on each side
// included (a crowd far off, a hand-held camera): its shifted change and its changed cells both
// stand well above the frames around it, the product of the two leads read as the strength. 0
// when a frame around it stands still or either lead is small.
double jumpAcrossMotion(const std::vector<ShotSignal>& signal, std::size_t i);

}  // namespace kestrin
