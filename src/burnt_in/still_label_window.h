#pragma once

#include <vector>

#include "burnt_in/counting_window.h"
#include "burnt_in/luma_picture.h"

namespace kestrin {

// Where a timecode window may be over a picture that moves everywhere, so that its last digit's
// change does not stand out: the label's hours, minutes and seconds stay put, their strokes
// keeping the same level and the same contrast to what lies beside them on every frame, while
// nothing else of a moving picture does. A row of such character-sized places, side by side at
// one height, gives the regions a whole label starting there would take, narrower and wider;
// the longest rows first, at most `most` rows. `lastDigit` is then the still part, where the
// characters' level is judged.
std::vector<CountingWindow> stillLabelWindows(const std::vector<LumaPicture>& frames, std::size_t most = 2);

}  // namespace kestrin
