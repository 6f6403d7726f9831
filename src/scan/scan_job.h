#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "scan/file_identity.h"
#include "scan/sample_track.h"
#include "scan/shot_detector.h"

namespace kestrin {

// How the rest of the system measures the chosen video: one frame lasts codecFrameFactor units
// of 1/timeScale second, frame k starts at k x codecFrameFactor, and the video is
// totalVideoLengthInFrames long. Made once, from the probe, when the video is chosen.
struct VideoTiming {
    std::int32_t timeScale = 0;
    std::int64_t codecFrameFactor = 1;
    std::int64_t totalVideoLengthInFrames = 0;
};

// Everything a scan reads, a copy taken when the run is accepted, so that nothing the user does
// while it runs (choosing another video from the menu, say) reaches it.
struct ScanJob {
    std::filesystem::path videoFile;
    VideoTiming video;
    // The samples as the probe read them, from the file as it was then; the key-frame scan walks
    // these unless the file has changed since.
    std::shared_ptr<const SampleTrack> samples;
    std::optional<FileIdentity> samplesOf;
    std::int64_t distanceFromVideoToStart = 0;   // frames from the video start to the scan start
    std::int64_t distanceToBeScanned = 0;        // frames from the scan start to the scan end
    std::int32_t sensitivity = 10;  // detect shots: its threshold
    IgnoreRegion ignore;            // detect shots: the part of the picture left out
    std::uint32_t fps = 30;  // of the timecode: the key-frame survey covers 300 x fps frames
};

}  // namespace kestrin
