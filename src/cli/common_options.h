#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "cli/option_table.h"
#include "controller/job.h"

namespace kestrin::cli {

// Options that more than one command takes, each with its one message. `help` is the line (or
// lines) the command's usage gives it.

// A word taken as it is.
Option textOption(const std::string& name, const std::string& argument, const std::string& help,
                  std::function<void(const std::string&)> take);
// --rate: a token of FrameRateTable, the row it names.
Option rateOption(std::optional<std::size_t>& row, const std::string& help);
// A timecode typed as into a field: HH:MM:SS:FF or its digits.
Option timecodeOption(const std::string& name, const std::string& help, std::function<void(const std::string&)> take);
// --video-start: a timecode, or "file" for the one the video carries.
// With `burntIn`, also "burnt-in" for the timecode window burnt into its opening frames.
Option videoStartOption(std::string& videoStart, bool& fromFile, const std::string& help, bool* burntIn = nullptr);
// --marker-names x|numbered.
Option markerNamesOption(MarkerNames& names, const std::string& help);
// A switch that ends the parsing: --help (-h), --version.
Option helpOption(const std::string& help);
Option versionOption(const std::string& help);

// The rate tokens, one after the other with `between`.
std::string rateTokens(const char* between);

// A path as typed, made absolute and normal, so the console and the files name it whole; as
// typed when the working folder cannot be had.
std::filesystem::path absolutePath(const std::string& path);

}  // namespace kestrin::cli
