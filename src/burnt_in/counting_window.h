#pragma once

#include <optional>

#include <vector>

#include "burnt_in/luma_picture.h"
#include "burnt_in/picture_region.h"

namespace kestrin {

// A place a whole label may take, where in it (in fractions of it) its last digit changes, and
// the part where the characters' level is judged (nothing: over the whole label).
struct CountingWindow {
    PictureRegion label;
    PictureRegion lastDigit;
    std::optional<PictureRegion> judged;
};

// Adds the window at `label` twice, unless it is there already: its level judged on the label's
// corner first (the characters are then what lies the other side of mid-grey from its box or the
// picture there, where the picture behind the digit alone may mislead), then on `part` (where the
// picture behind the rest of the label would).
void addWindow(std::vector<CountingWindow>& windows, const PictureRegion& label, const PictureRegion& part);

// Where a timecode window may be, from a stretch of consecutive frames (a dozen or so, all of one
// size): a timecode's last digit changes on every frame, in one small place, while the picture
// around it changes elsewhere or not at all. Each small, character-shaped place that changes on
// (nearly) every frame of the stretch gives the region a whole label ending there would take,
// in fractions of the picture, narrower and wider (fonts differ); the most character-like
// places first, at most `most` places.
std::vector<CountingWindow> countingWindows(const std::vector<LumaPicture>& frames, std::size_t most = 3);

}  // namespace kestrin
