#pragma once

#include <filesystem>

#include "report/error.h"
#include "scan/sample_track.h"

namespace kestrin {

struct SampleTrackRead {
    SampleTrack track;
    float nominalFrameRate = 0.0f;  // frames per second as the container states it, 0 if unknown
};

// The samples of the file's first video track. MP4 and MOV are read from their sample tables
// alone, never touching the sample data; other containers are demuxed without decoding.
Result<SampleTrackRead> readSampleTrack(const std::filesystem::path& file);

}  // namespace kestrin
