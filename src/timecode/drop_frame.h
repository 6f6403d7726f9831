#pragma once

#include <cstdint>
#include <optional>

#include "timecode/timecode.h"

// The drop-frame labelling of 29.97 frames per second (SMPTE ST 12-1): frames 0 and 1 of the
// first second of every minute are skipped, except in every tenth minute. Every rule of that
// counting lives here.
namespace kestrin::dropframe {

inline constexpr std::int32_t kFps = 30;
// Labels 00:00:00:00 to 24:59:59:29 can be counted; one more frame runs into hour 25.
inline constexpr std::int64_t kCountableLabels = 25 * 107892;

// A label that drop-frame counting never shows (minutes assumed within 0-59).
bool isSkippedLabel(const Timecode& tc);

// Frame number of a label counted from 00:00:00:00, the skipped labels taken out.
std::int64_t labelNumber(const Timecode& tc);

// The label that lies `count` frames after 00:00:00:00, for 0 <= count < kCountableLabels.
Timecode labelAt(std::int64_t count);

// Advances a label by one frame with the skip; false when the hour reaches 25.
bool step(Timecode& cursor);

// Frames from `from` to `to` by stepping; nullopt when `to` is never reached before hour 25
// (a skipped label, a field out of range, or an earlier label). Stepping one frame at a time
// costs up to 2.7 million steps, so it walks only until the cursor is a regular label and
// counts the rest in closed form, which gives the same answer.
std::optional<std::int64_t> walkDistance(const Timecode& from, const Timecode& to);

}  // namespace kestrin::dropframe
