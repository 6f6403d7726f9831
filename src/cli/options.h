#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrin::cli {

// What the command line asked for, each value as a person would type it into the window.
struct Options {
    std::string video;
    std::string folder;
    std::string name;
    std::optional<int> rateSegment;  // the rate control, when given
    std::string session = "00:00:00:00";
    std::string videoStart = "00:00:00:00";
    std::optional<std::string> start;  // default: the video start
    std::optional<std::string> end;    // default: video start + length, as the use-last button
    bool keyframes = false;
    std::string sensitivity = "10";
};

struct Parsed {
    enum class Action { Run, Help, Version, UsageError } action = Action::Run;
    Options options;
    std::string error;
};

Parsed parseArguments(const std::vector<std::string>& args);
const char* usageText();

}  // namespace kestrin::cli
