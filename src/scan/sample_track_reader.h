#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "report/error.h"
#include "scan/frame_grid.h"
#include "scan/sample_track.h"

namespace kestrin {

// The samples of a video track as its container times them, before their grid is measured:
// presentation times in units of 1/timeScale second, the first presented sample at 0, and the
// rates the container names, its best guess first.
struct ContainerSamples {
    std::int32_t timeScale = 0;
    std::vector<SampleTiming> decodeOrder;
    std::vector<FrameRateFraction> statedRates;
    std::optional<std::int64_t> firstStamp;  // the container's stamp of the frame at time 0
};

// A video track's frames on their grid.
struct SampleTrackRead {
    SampleTrack track;           // times and durations in the grid's units
    FrameGrid grid;
    std::int64_t endTime = 0;    // when the last frame ends, in the grid's units
};

// The frames of the file's first video track. MP4 and MOV are read from their sample tables
// alone, never touching the sample data; other containers are demuxed without decoding.
Result<SampleTrackRead> readSampleTrack(const std::filesystem::path& file);

// Measures the grid of a container's samples and puts every time on it. Fails (NotAVideo)
// without samples and (Malformed) when nothing tells their rate.
Result<SampleTrackRead> measureSamples(const ContainerSamples& samples);

}  // namespace kestrin
