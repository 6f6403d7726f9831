#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "scan/media_time.h"

namespace kestrin {

// What choosing a video needs to know of it, read without decoding a picture.
struct VideoProbe {
    float nominalFrameRate = 0.0f;
    MediaTime lastDecodeTime;     // of the last sample in decode order
    MediaTime lastSampleDuration;
};

// Nothing when the file cannot be opened or has no video samples; `error` says why.
std::optional<VideoProbe> probeVideo(const std::filesystem::path& file, std::string& error);

}  // namespace kestrin
