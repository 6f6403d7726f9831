#pragma once

#include <string>

#include "cli/video_run.h"

namespace kestrin::cli {

// One line for a run of several: the video, how its run ended and, where it did not write its
// file, the console's reason.
std::string summaryLine(const VideoRun& run);

// One JSON object (a single line) for scripts: the video, the rate, how the run ended and why,
// the files written, and every cut with its frame after the video's first, its timecode and its
// time in the video in seconds.
std::string jsonLine(const VideoRun& run);

}  // namespace kestrin::cli
