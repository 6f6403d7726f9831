#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "controller/session_file.h"
#include "report/error.h"
#include "scan/scan_job.h"

namespace kestrin {

// The frames a session's mark fingerprints: enough to tell another picture under the same name,
// few enough to read in a blink when a review opens.
inline constexpr int kMarkedFrames = 5;

// The video's mark as the file is now: its size and time, and its first frames read on the grid
// the session measured it by. Fails when it cannot be read; a picture smaller than the
// fingerprint's grid is marked by its size and time alone.
Result<VideoMark> markVideo(const std::filesystem::path& file, const VideoTiming& timing);

// How the video differs from the one a session was made from.
struct VideoChange {
    bool missing = false;  // not there, or not readable as a video
    bool size = false, time = false, picture = false;

    bool any() const { return missing || size || time || picture; }
};
VideoChange videoChange(const VideoMark& kept, const Result<VideoMark>& now);
// The differences in words: "its size, its modification time and its first frames".
std::string changeWords(const VideoChange& change);

}  // namespace kestrin
