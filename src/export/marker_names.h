#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_input.h"
#include "report/error.h"
#include "timecode/timecode.h"

namespace kestrin {

// The name a marker gets when the user picks numbered names: "Video start", "Scan start", or
// "Cut 012 01:00:04:10" for a cut: its number among the cuts (from 1, at least three digits)
// and its session timecode, with ";" before the frames at drop-frame.
std::string numberedMarkerName(MarkerKind kind, std::int64_t cutNumber, const Timecode& sessionLabel, bool dropFrame);

// A transition's name, plain: "Dissolve 12f", "Fade out 8f", "Fade in 10f"; numbered names add
// its session timecode.
std::string transitionMarkerName(MarkerKind kind, std::int64_t frames);

// The numbered name of every marker of `input`, in its order; a spotted marker keeps its own.
Result<std::vector<std::string>> numberedMarkerNames(const ExportInput& input);

}  // namespace kestrin
