#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "timecode/timecode.h"

namespace kestrin {

// A dissolve, fade out or fade in is marked on its first frame, when the user asks for them.
// A hit and a cue's in and out are what the user spotted by hand: markers of their own, never
// cuts, that split no shot.
enum class MarkerKind { videoStart, scanStart, cut, dissolve, fadeOut, fadeIn, hit, cueIn, cueOut };

inline bool isTransition(MarkerKind kind) { return kind == MarkerKind::dissolve || kind == MarkerKind::fadeOut || kind == MarkerKind::fadeIn; }
inline bool isSpotted(MarkerKind kind) { return kind == MarkerKind::hit || kind == MarkerKind::cueIn || kind == MarkerKind::cueOut; }

// One marker of the marker file, as the run placed it.
struct ExportMarker {
    MarkerKind kind = MarkerKind::cut;
    std::int64_t videoFrame = 0;  // timecode frames from the video start
    std::int64_t tick = 0;        // where the marker-file writer put it; passed through, never recomputed
    std::optional<std::string> name;  // a spotted marker's always: "Hit 1", "1M1 Title", "1M1 end"
    std::int64_t frames = 0;      // a transition's length; a cue's, from its in to its out (0: still open)
    std::string notes = {};       // a cue's notes, on its in
};

// Everything a finished run knows about its cut list. The markers come in file order: the
// video start (frame 0), the scan start when the scan begins after the video start, then the
// cuts in increasing order, each inside the scan, and among them the transitions marked, each
// after the cut before it, and the spotted markers, each inside the scan and not before the
// marker before it.
struct ExportInput {
    std::size_t rateRow = 0;  // row of FrameRateTable
    Timecode sessionStart;
    Timecode videoStart;
    std::int64_t sessionToVideo = 0;  // frames from the session start to the video start
    std::int64_t scanStart = 0;       // video frame of the first scanned frame
    std::int64_t scanEnd = 0;         // video frame after the last scanned one, as an out point
    std::optional<std::int64_t> videoLength;  // frames in the file, when the probe knows it
    std::filesystem::path videoPath;
    std::string markerFileName;  // without ".mid"
    std::vector<ExportMarker> markers;
    // Each marker's bar|beat|tick on the tempo chosen; empty when none is.
    std::vector<std::string> barBeats;
    // Each marker's frame as the video itself counts them from its first, where its frames are not
    // the timecode's (another rate, or a variable one); empty where they are.
    std::vector<std::int64_t> decodedFrames;
};

}  // namespace kestrin
