#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scan/label_digits.h"
#include "scan/scan_driver.h"
#include "scan/scan_result.h"

namespace kestrin {

// How far a frame's picture is from the one before, in 8-bit levels of luma: single pixels on a
// sparse grid, compared in blocks, blocks high in the order standing for the frame, so that a
// burnt-in timecode or a logo that changes on a repeated frame does not make it a new picture.
struct FrameDifference {
    float typical = 0;  // the block three quarters up: how much the picture moves
    float widest = 0;   // the block nine tenths up: a picture that barely moves still moves here
    bool flat = false;  // within the noise, and nearly one level (black, white, a plain card)
};

// Every frame's difference to the one before; the first frame has nothing before it. Given the
// looks of a burnt-in label's last digit, also the figure each frame shows there.
class FrameDifferences : public FrameConsumer {
public:
    explicit FrameDifferences(std::shared_ptr<const DigitLooks> digit = {}) : digit_(std::move(digit)) {}
    void reserve(std::size_t frames) override;
    Status take(const VideoFrame& frame, std::int64_t index, std::int64_t time) override;

    std::vector<FrameDifference> differences;  // of every frame after the first, to the frame before
    std::vector<std::int64_t> times;  // of every frame
    std::vector<std::uint8_t> digits;  // of every frame, when a digit's looks were given

private:
    std::shared_ptr<const DigitLooks> digit_;
    std::vector<std::uint8_t> previous_, current_;
    // Where the grid's points fall, worked out once for the frame's size.
    int width_ = -1, height_ = -1;
    std::vector<int> xs_, ys_;
};

// The frames that repeat the one before in a moving picture: a difference within the decoder's
// noise, one or two frames long, between frames that move. A longer run of still frames is a
// hold, a picture that does not move repeats nothing, and neither does a flat one (the black
// held between a fade out and a cut). Frames counted from the first.
std::vector<std::int64_t> repeatedFrames(const std::vector<FrameDifference>& differences);

// Frames whose time comes a frame or more later than the next frame's would in a video of even
// steps: that many frames are missing from the file before them. Nothing for a video whose steps
// are not even (one in ten may differ). Frames counted from the first.
struct MissingFrames {
    std::int64_t frame = 0;
    std::int64_t missing = 0;
    bool operator==(const MissingFrames&) const = default;
};
std::vector<MissingFrames> framesMissingBefore(const std::vector<std::int64_t>& times);

// Repeated frames as the console tells them: a single frame, or a regular pattern of three or
// more repeats at the same distance, told once with its cadence.
struct RepeatPattern {
    Cut first, last;
    std::int64_t every = 0;  // frames from one repeat to the next; 0 for a single frame
    std::int64_t times = 1;
    bool operator==(const RepeatPattern&) const = default;
};
std::vector<RepeatPattern> repeatPatterns(const std::vector<Cut>& repeated);

// What the frame differences tell of the picture's frames, into the result, and the digits
// followed with the frames' times, for the labels to be read where they do not count on.
void findPictureRepeats(FrameDifferences& seen, ScanResult& result);

}  // namespace kestrin
