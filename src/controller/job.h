#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "burnt_in/burnt_in_reading.h"
#include "markerfile/pinned_folder.h"
#include "scan/scan_job.h"
#include "scan/scan_mode.h"
#include "scan/video_probe.h"
#include "tempo/tempo_choice.h"
#include "timecode/timecode.h"

namespace kestrin {

// A chosen video with what the probe measured of it.
struct ChosenVideo {
    std::filesystem::path file;
    VideoProbe probe;
    VideoTiming timing;
    std::optional<BurntInWindow> burntIn;  // a timecode window found in its opening frames
};

// What the markers of the file say: "x" each, as sequencers have always been given them, or
// their number and timecode ("Cut 012 01:00:04:10", "Video start", "Scan start").
enum class MarkerNames { Plain, Numbered };

// The files written beside the marker file, of the same cuts.
struct ExportChoice {
    bool csv = false;
    bool edl = false;
    bool otio = false;
    bool sheet = false;  // a cut sheet: a PDF with a picture per shot
    // The session's tempo map as NAME-tempo.mid, and a Bar|Beat column in the CSV.
    std::optional<TempoChoice> tempo = std::nullopt;

    bool any() const { return csv || edl || otio; }
    bool operator==(const ExportChoice&) const = default;
};

// Markers of a video whose frames are not the timecode's (another rate, or a variable one) are
// placed at their times: the scan start where it lies on the timecode, every cut at its frame's
// presentation time, each on the nearest tick.
struct TimePlacement {
    std::int64_t distanceFromVideoToStart = 0;  // timecode frames; the scan's are the video's
    std::int64_t distanceToBeScanned = 0;       // timecode frames
    std::int32_t videoTimeScale = 0;            // units of the cuts' times
};

// One run's job as the run request settles it: the scan's part (what the background thread
// reads) and what the marker file needs besides. Distances are frames at the job's rate; the
// scan's are the video's own frames when its markers are placed by time.
struct Job {
    std::size_t rateRow = 0;
    ScanMode mode = ScanMode::CompareFrames;
    std::filesystem::path folder;
    // The folder held open from acceptance to the write; shared by every copy of the job, closed
    // when the last one goes.
    std::shared_ptr<const PinnedFolder> destination;
    std::optional<std::string> midFileTempName;  // the marker file's name as typed, without ".mid"
    std::int64_t distanceFromSessionToVideo = 0;
    std::int64_t distanceFromSessionToEnd = 0;
    MarkerNames markerNames = MarkerNames::Plain;
    ExportChoice exports;
    bool markTransitions = false;  // detect shots: a marker on the first frame of each dissolve and fade
    std::int64_t videoLength = 0;  // frames in the file, as the probe counted them
    Timecode sessionStart;  // the label tick 0 stands for
    Timecode videoStart;    // the label of the video's first frame
    std::optional<TimePlacement> placedByTime;
    ScanJob scan;
};

}  // namespace kestrin
