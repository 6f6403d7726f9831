#pragma once

#include <filesystem>
#include <optional>

#include "burnt_in/burnt_in_reading.h"
#include "scan/frame_grid.h"
#include "scan/label_digits.h"

namespace kestrin {

// The looks of the window's last digit, learned from the video's opening frames whose readings
// are the labels the stretch agrees on (decoding those frames again); nothing when the readings
// are not trustworthy, a figure is missing among them or the figures cannot be told apart there.
std::optional<DigitLooks> learnDigitLooks(const std::filesystem::path& file, const FrameGrid& grid,
                                          const BurntInWindow& window);

// Frames from 00:00:00:00 to the label at the rate; nothing for a label the rate never shows.
std::optional<std::int64_t> labelCount(const Timecode& label, const rateStructure& rate);

}  // namespace kestrin
