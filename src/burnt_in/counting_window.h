#pragma once

#include <vector>

#include "burnt_in/luma_picture.h"
#include "burnt_in/picture_region.h"

namespace kestrin {

// A place a whole label may take, and where in it its last digit changes (in fractions of it).
struct CountingWindow {
    PictureRegion label;
    PictureRegion lastDigit;
};

// Where a timecode window may be, from a stretch of consecutive frames (a dozen or so, all of one
// size): a timecode's last digit changes on every frame, in one small place, while the picture
// around it changes elsewhere or not at all. Each small, character-shaped place that changes on
// (nearly) every frame of the stretch gives the region a whole label ending there would take,
// in fractions of the picture, narrower and wider (fonts differ); the most character-like
// places first, at most `most` regions.
std::vector<CountingWindow> countingWindows(const std::vector<LumaPicture>& frames, std::size_t most = 6);

}  // namespace kestrin
