#pragma once

#include <vector>

#include "scan/shot_detector.h"

namespace kestrin {

// The fades out to and in from a picture of one colour (black, white, grey): runs of frames that
// are each the frame before them made steadily lower (or higher) in contrast, its picture kept,
// ending in (or starting from) the flat picture. Blind to cuts: a cut cannot lie inside one, since
// a new picture does not keep the old one's order of brightness, so the decision drops any cut a
// fade holds (the bottom of a fast fade, reached too soon for the cut rules to see it coming).
std::vector<Transition> findFades(const std::vector<ShotSignal>& signal);

// Whether the contrast from the flat frame to the picture (either way in time) goes up evenly, as a
// fade's light does, and not with the area of a picture growing from a point.
bool evenCourse(const std::vector<ShotSignal>& signal, std::int64_t flatFrame, std::int64_t picture);

// The first frame a cut at or after it would lie inside the fade: a fade out's first frame is
// already the old picture dimmed, a fade in's first frame may be a cut from black.
std::int64_t firstInside(const Transition& fade);

}  // namespace kestrin
