#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Timecode arithmetic of the tests' own, worked the way an edit-list reader works it, so the
// writers' labels are checked against something they do not share.
namespace kestrin::test {

struct LabelRate {
    int fps;
    bool drop;
};

// Nominal frames per second and labelling of each rate row: 30, 29.97, 29.97 DF, 25, 24, 23.976.
LabelRate labelRateOf(std::size_t rateRow);

// Frames from 00:00:00:00 to "HH:MM:SS:FF" (";" before the frames at drop-frame); -1 when the
// text is not a label of the rate.
std::int64_t countOfLabel(std::string_view text, LabelRate rate);

// The label `count` frames after 00:00:00:00, ";" before the frames at drop-frame.
std::string labelOfCount(std::int64_t count, LabelRate rate);

}  // namespace kestrin::test
