#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::test {

// Runs a shell command; fails the calling test (and returns false) when it does not succeed.
bool run(const std::string& command);

// A small video made by the ffmpeg command-line tool and kept in the build folder, so each is
// made once per build however many tests use it. `args` go between "ffmpeg -y" and the output.
std::filesystem::path fixtureVideo(const std::string& fileName, const std::string& args);

struct Shot {
    std::string colour;  // any ffmpeg colour, e.g. "red" or "0x336699"
    int frames;
};

// ffmpeg arguments for shots of flat colour with moving grain, joined end to end: each join is a
// cut at a known frame. `rate` is an ffmpeg rate such as "25" or "30000/1001".
// `filters` run after the join, e.g. ",setpts=..." (with its leading comma).
std::string shotsArgs(const std::vector<Shot>& shots, const std::string& size, const std::string& rate,
                      const std::string& filters = "");

// Key frames every `gop` frames and forced at every join, the cadence starting again after each.
std::string keyFramesAtJoins(const std::vector<Shot>& shots, int gop);

std::vector<int> joins(const std::vector<Shot>& shots);

}  // namespace kestrin::test
