#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "scan/sample_track.h"

namespace kestrin {

struct SampleTrackResult {
    std::optional<SampleTrack> track;
    float nominalFrameRate = 0.0f;  // frames per second as the container states it, 0 if unknown
    std::string error;              // why there is no track
};

// The samples of the file's first video track. MP4 and MOV are read from their sample tables
// alone, never touching the sample data; other containers are demuxed without decoding.
SampleTrackResult readSampleTrack(const std::filesystem::path& file);

}  // namespace kestrin
