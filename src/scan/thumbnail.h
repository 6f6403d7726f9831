#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "report/error.h"
#include "scan/frame_grid.h"
#include "scan/media_time.h"
#include "scan/video_frame.h"

namespace kestrin {

// A small picture of a frame: 8-bit RGB, rows top to bottom, no padding.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// The frame scaled to fit `maxWidth` x `maxHeight` (its aspect kept), one pixel sampled per
// picture pixel from the middle of the area it stands for.
Picture pictureOf(const VideoFrame& frame, int maxWidth, int maxHeight);

// The frame that starts at `time` (the first at or after it), decoded and made small.
Result<Picture> decodeThumbnail(const std::filesystem::path& video, MediaTime time, int maxWidth, int maxHeight);
// The same on the probe's grid, so that the time of frame k gives the frame a scan numbers k.
Result<Picture> decodeThumbnail(const std::filesystem::path& video, MediaTime time, const FrameGrid& grid, int maxWidth,
                                int maxHeight);

}  // namespace kestrin
