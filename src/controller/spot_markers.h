#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cutlist/cut_list.h"
#include "cutlist/spotting.h"
#include "export/export_input.h"
#include "scan/scan_result.h"

namespace kestrin {

// A hit, a cue's in or a cue's out as the marker file takes it: its place in the scan (frame
// and time, as a cut's), its text, and for a cue's in the place of its out and its notes.
struct SpotMarker {
    MarkerKind kind = MarkerKind::hit;
    Cut place;
    std::string text;
    std::optional<Cut> end;
    std::string notes;

    bool operator==(const SpotMarker&) const = default;
};

// The markers of what was spotted, in time order; on one frame a cue's end comes before a cue's
// in, and both before a hit. Texts: the hit's name, "1M1 Title" ("1M1" untitled), "1M1 end".
std::vector<SpotMarker> spotMarkersOf(const Spotting& spotting, const CutList& cuts);

}  // namespace kestrin
