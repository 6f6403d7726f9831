#pragma once

#include <vector>

#include "burnt_in/luma_picture.h"
#include "burnt_in/picture_region.h"

namespace kestrin {

// Where a timecode window may be, from a stretch of consecutive frames (a dozen or so, all of one
// size): a timecode's last digit changes on every frame, in one small place, while the picture
// around it changes elsewhere or not at all. Each small, character-shaped place that changes on
// (nearly) every frame of the stretch gives the region a whole label ending there would take,
// in fractions of the picture; the most character-like first, at most `most`.
std::vector<PictureRegion> countingWindows(const std::vector<LumaPicture>& frames, std::size_t most = 4);

}  // namespace kestrin
