#pragma once

#include <optional>
#include <string>
#include <vector>

#include "controller/job.h"
#include "scan/scan_mode.h"

namespace kestrin::cli {

// What the command line asked for, each value as a person would type it into the window.
struct Options {
    std::string video;
    std::string folder;
    std::string name;
    std::optional<std::size_t> rateRow;  // the rate control, when given
    std::string session = "00:00:00:00";
    std::string videoStart = "00:00:00:00";
    std::optional<std::string> start;  // default: the video start
    std::optional<std::string> end;    // default: video start + length, as the use-last button
    ScanMode mode = ScanMode::CompareFrames;
    std::optional<std::string> sensitivity;  // default: what the window's field shows for the mode
    std::string ignore;                      // detect shots: the region to leave out, X,Y,W,H in %
    ExportChoice also;                       // files written beside the marker file
    MarkerNames markerNames = MarkerNames::Plain;
    bool videoStartFromFile = false;         // --video-start file: the timecode the video carries
};

struct Parsed {
    enum class Action { Run, Help, Version, UsageError } action = Action::Run;
    Options options;
    std::string error;
};

Parsed parseArguments(const std::vector<std::string>& args);
std::string usageText();

}  // namespace kestrin::cli
