#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "report/error.h"
#include "scan/file_identity.h"
#include "scan/media_time.h"
#include "scan/sample_track.h"

namespace kestrin {

// The timecode a file carries for its first frame (a QuickTime timecode track, MXF, an MPEG
// GOP header, a container's tag), as the file writes it: "01:00:00:00", or with ";" before the
// frames for drop-frame.
struct FileTimecode {
    std::string label;
    bool dropFrame = false;

    bool operator==(const FileTimecode&) const = default;
};

// What choosing a video needs to know of it, read without decoding a picture. The samples are
// kept, so that the key-frame scan walks what the probe measured instead of reading it again.
struct VideoProbe {
    float nominalFrameRate = 0.0f;
    MediaTime frameDuration;     // one frame: codecFrameFactor units of 1/timeScale second
    MediaTime lastDecodeTime;    // of the last sample in decode order
    std::int64_t frameCount = 0;  // the frames a viewer sees
    std::shared_ptr<const SampleTrack> samples;
    std::optional<FileIdentity> identity;  // of the file the samples were read from
    std::optional<FileTimecode> timecode;  // when the file carries one
};

// Fails when the file cannot be opened or has no video samples; the error says why in words a
// user can act on.
Result<VideoProbe> probeVideo(const std::filesystem::path& file);

}  // namespace kestrin
