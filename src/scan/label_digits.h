#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "scan/video_frame.h"

namespace kestrin {

// How the last digit of a burnt-in label looks as each of its ten figures, learned from frames
// whose labels were read: the scan follows the count on every frame by comparing this small part
// of the picture with them, which costs nothing beside decoding, and reads no label.
struct DigitLooks {
    int frameWidth = 0, frameHeight = 0;  // of the frames learned from; others are not compared
    int x0 = 0, y0 = 0, w = 0, h = 0;     // the digit's place, pixels
    std::array<std::vector<std::uint8_t>, 10> looks;  // each figure's mean luma, row after row
    std::vector<std::uint32_t> telling;   // the pixels where the figures differ: the only ones compared
    std::uint32_t nearest = 0;            // how far apart the two nearest figures are there
};

// A frame whose digit looks about as much like two figures.
inline constexpr std::uint8_t kUnclearDigit = 255;

// The 8-bit luma of the digit's place in the frame, row after row.
std::vector<std::uint8_t> digitCrop(const VideoFrame& frame, int x0, int y0, int w, int h);

// The looks made from crops of each figure (`samples[f]`: crops showing figure f); nothing when a
// figure has no crop or two figures cannot be told apart (a place that does not hold the digit).
std::optional<DigitLooks> digitLooksOf(int frameWidth, int frameHeight, int x0, int y0, int w, int h,
                                       const std::array<std::vector<std::vector<std::uint8_t>>, 10>& samples);

// The figure the frame's digit looks most like, or kUnclearDigit when another looks nearly as
// like or the frame is not of the size learned.
std::uint8_t digitShown(const VideoFrame& frame, const DigitLooks& looks);

}  // namespace kestrin
