#pragma once

#include <optional>
#include <string>

#include "burnt_in/burnt_in_reading.h"
#include "controller/job.h"
#include "scan/shot_detector.h"
#include "timecode/timecode.h"

namespace kestrin {

// What a video's burnt-in window says of its first frame, at the rate its labels count at.
std::optional<BurntInStart> burntInStartOf(const ChosenVideo& video);

// The burnt-in label of the video's first frame as Video start takes it, when the readings agree.
std::optional<std::string> burntInVideoStart(const ChosenVideo& video);

// The console's line on the burnt-in window: its first label and how many frames show it, or a
// warning that its readings disagree. Empty for a video without one.
std::string burntInLine(const ChosenVideo& video);

// A warning when the file's timecode, the burnt-in one and `videoStart` (none when not given)
// name more than one label; empty when they agree or there is one at most.
std::string timecodeDisagreement(const ChosenVideo& video, const std::optional<std::string>& videoStart);

// The window as the shot detector's region to leave out, in percent of the picture.
IgnoreRegion ignoreRegionOf(const BurntInWindow& window);

}  // namespace kestrin
