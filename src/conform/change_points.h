#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conform/change_list.h"

namespace kestrin {

// A frame of the new version where something changed, and what: "+12" (from here the picture
// comes 12 frames later than it did in the old version), "-3 head", "-3 tail" (frames gone
// from the shot that starts or ends here), "moved", "removed 4 s", "new 2 s". Several changes
// at one frame share a point, their words joined by ", ".
struct ChangePoint {
    std::int64_t frame = 0;
    std::string text;

    bool operator==(const ChangePoint&) const = default;
};

// In frame order; frames run from 0 to the new version's length (a tail trimmed off the last
// shot is told there).
std::vector<ChangePoint> changePoints(const ChangeList& list, std::uint32_t fps);

// "4 s", "1 s 5 f", "12 f": whole seconds of `fps` frames and the frames left over.
std::string durationText(std::int64_t frames, std::uint32_t fps);
// "+12", "-3", "+0".
std::string offsetText(std::int64_t frames);

}  // namespace kestrin
