#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/tempo_options.h"
#include "controller/job.h"
#include "scan/scan_mode.h"

namespace kestrin::cli {

// What the command line asked for, each value as a person would type it into the window.
struct Options {
    std::vector<std::string> videos;  // one run each, in this order
    std::string folder;
    std::string nameTemplate = "{stem}";  // the marker file's name for each video
    std::optional<std::size_t> rateRow;  // the rate control, when given
    std::string session = "00:00:00:00";
    std::string videoStart = "00:00:00:00";
    std::optional<std::string> start;  // default: the video start
    std::optional<std::string> end;    // default: video start + length, as the use-last button
    ScanMode mode = ScanMode::CompareFrames;
    std::optional<std::string> sensitivity;  // default: what the window's field shows for the mode
    std::string ignore;                      // detect shots: the region to leave out, X,Y,W,H in %
    std::optional<int> minShot;              // detect shots: the shortest shot, in frames
    bool transitions = false;                // detect shots: mark dissolves and fades too
    ExportChoice also;                       // files written beside the marker file
    MarkerNames markerNames = MarkerNames::Plain;
    bool videoStartFromFile = false;         // --video-start file: the timecode the video carries
    bool videoStartBurntIn = false;          // --video-start burnt-in: the window burnt into the picture
    std::string signalTemplate;              // where the per-frame signal goes, "{stem}" as in the name; empty: nowhere
    unsigned jobs = 1;      // videos run at once
    bool json = false;      // a JSON object per video at the end; the console goes to standard error
    bool verbose = false;   // diagnostic lines on standard error
    TempoOptions tempo;     // --write-tempo and its terms
};

struct Parsed {
    enum class Action { Run, Help, Version, UsageError } action = Action::Run;
    Options options;
    std::string error;
};

Parsed parseArguments(const std::vector<std::string>& args);
std::string usageText();

// The marker file's name for `video` from a template: every "{stem}" becomes the video's file
// name without its extension.
std::string markerNameFor(const std::string& nameTemplate, const std::string& video);

// The most videos run at once.
inline constexpr unsigned kMostJobs = 64;

}  // namespace kestrin::cli
