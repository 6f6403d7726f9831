#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "report/error.h"
#include "scan/file_identity.h"
#include "scan/file_timecode.h"
#include "scan/frame_grid.h"
#include "scan/media_file.h"
#include "scan/sample_track.h"
#include "scan/scan_job.h"

namespace kestrin {

// What choosing a video needs to know of it, read without decoding a picture. The samples are
// kept, so that the key-frame scan walks what the probe measured instead of reading it again.
struct VideoProbe {
    FrameGrid grid;               // how its frames lie in time, its true rate among it
    std::int64_t frameCount = 0;  // the frames a viewer sees
    std::int64_t endTime = 0;     // when the last of them ends, in the grid's units
    std::shared_ptr<const SampleTrack> samples;  // on the grid, in presentation order
    std::optional<FileIdentity> identity;        // of the file the samples were read from
    std::optional<FileTimecode> timecode;        // when the file carries one
};

// Fails when the file cannot be opened, is no regular file, has no video samples or nothing that
// tells their rate; the error says why in words a user can act on.
Result<VideoProbe> probeVideo(const std::filesystem::path& file);
Result<VideoProbe> probeVideo(const MediaFile& file);

// What the rest of the system measures a probed video by.
VideoTiming videoTimingOf(const VideoProbe& probe);

}  // namespace kestrin
