#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin::test {

// A small video made by the ffmpeg command-line tool and kept in the build folder, so each is
// made once per build however many tests use it. `args` go between "ffmpeg -y" and the output.
// A name stands for one video: asking for it with other arguments fails the test, so that no two
// tests can make different files under one name. Tests take their videos from the catalogue
// (video_catalogue.h), where each is defined once.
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
// The same shots flat, without grain: for pictures too small for grain to average out, and long
// videos made quickly (on one thread).
std::string flatShotsArgs(const std::vector<Shot>& shots, const std::string& size, const std::string& rate);

// Key frames every `gop` frames and forced at every join, the cadence starting again after each.
std::string keyFramesAtJoins(const std::vector<Shot>& shots, int gop);
// Key frames forced at every join, for encoders whose scene detection is set otherwise.
std::string keyFramesForcedAtJoins(const std::vector<Shot>& shots);

std::vector<int> joins(const std::vector<Shot>& shots);

}  // namespace kestrin::test
