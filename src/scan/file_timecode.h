#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// The timecode a file carries for its first frame (a QuickTime timecode track, MXF, an MPEG
// GOP header, a container's tag), as the file writes it: "01:00:00:00", or with ";" before the
// frames for drop-frame.
struct FileTimecode {
    std::string label;
    bool dropFrame = false;

    bool operator==(const FileTimecode&) const = default;
};

// A file's word is taken only when it names a label that exists: between 1 and 60 labels a
// second (faster video is labelled by pairs of frames, and no label has three digits of them),
// drop-frame only at 30 and 60 (29.97 and 59.94, two and four labels skipped a minute), hours
// below 24, minutes and seconds below 60, frames below the rate, and no label that drop-frame
// counting skips. Anything else is damage and gives no timecode rather than a wrong one.

// The label of frame `frame` counted from 00:00:00:00 at `framesPerSecond` labels a second. A
// frame of a day or more wraps around midnight when `wrapsAtMidnight` (a QuickTime timecode
// track's 24-hour flag says so), and is damage otherwise; so is a negative one.
std::optional<FileTimecode> timecodeOfFrame(std::int64_t frame, int framesPerSecond, bool dropFrame,
                                            bool wrapsAtMidnight);

// A label as a container's tag states it, "HH:MM:SS:FF", ";", "." or "," before the frames for
// drop-frame, checked at `framesPerSecond`; written back with ":" or ";".
std::optional<FileTimecode> timecodeOfLabel(std::string_view text, int framesPerSecond);

}  // namespace kestrin
