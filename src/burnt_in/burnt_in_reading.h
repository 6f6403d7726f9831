#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "burnt_in/burnt_in_timecode.h"
#include "burnt_in/picture_region.h"
#include "report/error.h"
#include "scan/frame_grid.h"

namespace kestrin {

// A timecode window found in a video's opening frames and what it read on each of them.
struct BurntInWindow {
    PictureRegion region;                               // in fractions of the picture
    PictureRegion lastDigit;                            // where it changes on every frame, in fractions of the region
    std::vector<std::optional<BurntInLabel>> readings;  // frame 0 of the video first
    std::size_t rateRow = 0;                            // the rate its labels count at
    CharacterLevels levels = CharacterLevels::Parted;   // how its characters part from the rest
    ReadingSize size = ReadingSize::Large;              // the size it reads right at
    std::optional<PictureRegion> judged;                // where that is judged; nothing: over the whole region
};

// The row of the rate table whose labels a video at `videoRate` shows: its nominal rate, 29.97
// counted drop-frame when most readings say so; nothing for a rate no timecode counts at.
std::optional<std::size_t> labelRateRow(FrameRateFraction videoRate,
                                        const std::vector<std::optional<BurntInLabel>>& readings);

// Decodes the video's first `frames` frames once: finds the places that change on every frame
// in the first dozen (countingWindows), keeps the first whose labels count up one frame per
// frame on a few of them, and reads it on every frame. Nothing when no window counts; an error
// when the video cannot be read or Tesseract cannot start.
Result<std::optional<BurntInWindow>> readBurntInWindow(const std::filesystem::path& file, const FrameGrid& grid,
                                                       std::size_t frames = 50);

// Whether a stretch's readings agree well enough for their first label to be used: most frames
// read imply it and no other label comes near.
bool trustworthy(const BurntInStart& start);

}  // namespace kestrin
