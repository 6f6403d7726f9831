#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "scan/file_identity.h"
#include "scan/frame_grid.h"
#include "scan/label_digits.h"
#include "scan/sample_track.h"
#include "scan/shot_detector.h"

namespace kestrin {

// How the rest of the system measures the chosen video: one frame lasts codecFrameFactor units
// of 1/timeScale second, frame k of a regular video starts at k x codecFrameFactor, and the video
// is totalVideoLengthInFrames long. Made once, from the probe, when the video is chosen.
struct VideoTiming {
    std::int32_t timeScale = 0;
    std::int64_t codecFrameFactor = 1;
    std::int64_t totalVideoLengthInFrames = 0;
    FrameRateFraction rate;     // the video's own, exactly; unknown for a job made by hand
    bool snapped = false;       // its time stamps are rounded onto the frame grid
    bool variableRate = false;  // its frames keep their own times: frame k's is the probe's
    std::int64_t endTime = 0;   // when the last frame ends, in units of 1/timeScale second
    std::optional<std::int64_t> firstStamp;  // the container's stamp of frame 0, if the probe found it
};

// The grid the probe measured, for reading the video's frames as it numbered them; nothing for a
// job made by hand without a rate.
inline std::optional<FrameGrid> gridOf(const VideoTiming& video) {
    if (!video.rate.valid() || video.timeScale <= 0 || video.codecFrameFactor <= 0) return std::nullopt;
    return FrameGrid{video.timeScale, video.codecFrameFactor, video.snapped, video.variableRate, video.rate,
                     video.firstStamp};
}

// Everything a scan reads, a copy taken when the run is accepted, so that nothing the user does
// while it runs (choosing another video from the menu, say) reaches it.
struct ScanJob {
    std::filesystem::path videoFile;
    VideoTiming video;
    // The samples as the probe read them, from the file as it was then; the key-frame scan walks
    // these unless the file has changed since.
    std::shared_ptr<const SampleTrack> samples;
    std::optional<FileIdentity> samplesOf;
    // The video's own frames (the timecode's too, unless its markers are placed by time): the
    // scan starts on frame distanceFromVideoToStart; compare frames examines distanceToBeScanned
    // frames from it, seek keyframes the frames after it up to that many on.
    std::int64_t distanceFromVideoToStart = 0;
    std::int64_t distanceToBeScanned = 0;
    std::int32_t sensitivity = 10;  // detect shots: its threshold
    IgnoreRegion ignore;            // detect shots: the part of the picture left out
    std::int32_t minShotFrames = ShotSettings{}.minShotFrames;  // detect shots: the shortest shot
    std::uint32_t fps = 30;  // of the timecode: the key-frame survey covers 300 x fps frames
    // Compare frames and detect shots: a burnt-in label's last digit, followed on every frame.
    std::shared_ptr<const DigitLooks> labelDigit;
};

}  // namespace kestrin
