#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "controller/job.h"
#include "markerfile/marker_file_writer.h"
#include "scan/scan_result.h"
#include "timecode/frame_rate.h"

// How the timecode's frames meet the video's. The marker file counts timecode frames, and a video
// frame is one only when the video is regular and runs at the timecode's rate or its pull-down
// partner (23.976 video on 24 fps timecode, 29.97 on 30, and back): then frames are counted, as
// the user's choice of rate intends. Any other video is measured and marked by time.
namespace kestrin {

bool countsFrames(const VideoTiming& video, const FrameRate& rate);

// The video's length on the timecode: its number of frames, or, measured by time, the timecode
// frame after its last frame ends (the first whose start is not before that end).
std::int64_t lengthOnTimecode(const VideoTiming& video, const FrameRate& rate);

// A stretch of the video's own frames: `count` frames from frame `first`.
struct FrameSpan {
    std::int64_t first = 0;
    std::int64_t count = 0;
    bool operator==(const FrameSpan&) const = default;
};

// The video frames a stretch of timecode covers, `from` and `frames` timecode frames after the
// video start: from the first frame shown at or after its start to the first shown at or after
// its end. `samples` are the probe's, whose times a variable-rate video's frames keep.
FrameSpan framesCovered(const VideoTiming& video, const SampleTrack* samples, const FrameRate& rate,
                        std::int64_t from, std::int64_t frames);

// The tick nearest to a time `timecodeFrames` frames of `rate` and then `time` units of
// 1/timeScale second after the file's start.
std::int64_t tickAt(const FrameRate& rate, std::int64_t timecodeFrames, std::int64_t time, std::int32_t timeScale);

// Settles how an accepted job's markers are placed. A video whose frames are not the
// timecode's gets its scan's start and length in its own frames and its markers placed by time;
// the console line that says so comes back. A video whose frames are counts as it is.
std::optional<std::string> placeOnTheVideosFrames(Job& job, const VideoTiming& video, const SampleTrack* samples);

// The marker file's fixed markers and its cuts, counted in frames or placed by time as the job
// says, each with its text.
void beginMarkers(MarkerFileWriter& writer, const Job& job, std::string_view videoStartText,
                  std::string_view scanStartText);
void appendCutMarkers(MarkerFileWriter& writer, const Job& job, const std::vector<Cut>& cuts,
                      std::span<const std::string> texts);

// The scan on the timecode, in its frames from the video start, whichever way the job's markers
// are placed; and a cut's frame there (by time: the frame nearest its time, within the scan).
std::int64_t scanStartOnTimecode(const Job& job);
std::int64_t scanLengthOnTimecode(const Job& job);
std::int64_t timecodeFrameOf(const Job& job, const Cut& cut);

// A frame rate as the console writes it: "50", "59.94", "47.952", "12.5".
std::string rateText(FrameRateFraction rate);

}  // namespace kestrin
