#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "conform/midi_file.h"
#include "controller/job.h"
#include "report/error.h"
#include "scan/video_probe.h"
#include "timecode/timecode.h"

namespace kestrin {

// What comparing two versions needs, settled from what the window holds: the files, their
// lengths as probed, and the timing of the marker file, which is that of a scan's.
struct CompareJob {
    std::filesystem::path oldFile, newFile;
    std::int64_t oldFrames = 0, newFrames = 0;  // as the probes counted them
    VideoTiming oldTiming, newTiming;           // as the probes measured them
    std::size_t rateRow = 0;
    std::filesystem::path folder;
    // Held open from acceptance to the writes, as a run's folder is.
    std::shared_ptr<const PinnedFolder> destination;
    std::string name;  // as typed, less a ".mid": the change list is NAME.csv, the markers NAME.mid
    Timecode sessionStart, videoStart;
    std::int64_t distanceFromSessionToVideo = 0;
    MarkerNames markerNames = MarkerNames::Plain;
    // A MIDI file written against the old version, to conform: NAME.mid is then that file
    // re-timed to the new version, and nothing else is written.
    std::shared_ptr<const MidiFile> cue;
    bool dropRemoved = false;  // the events of removed picture, rather than keep them apart
};

// What the window holds when a comparison is asked for: the chosen video is the new version.
struct CompareRequest {
    bool timecodesValid = true;
    std::size_t rateRow = 0;
    Timecode sessionStart, videoStart;
    const ChosenVideo* newVideo = nullptr;
    std::filesystem::path oldVideo;
    std::optional<std::filesystem::path> folder;
    std::string name;
    MarkerNames markerNames = MarkerNames::Plain;
    std::optional<std::filesystem::path> cueFile;  // the MIDI file to conform, if one
    bool dropRemoved = false;
};

struct CompareDecision {
    CompareJob job;
    std::string console;  // the refusal, or the earlier version's path and the session distance
    bool accepted = false;
};

// The tests of a run request that apply, in its order (timecodes, video, folder, name, what the
// name would take, the session before the video), then the earlier version: it must be a video
// at the new one's frame rate, and the MIDI file to conform, which must be one this program
// reads. Probes the earlier version and reads the folder and the MIDI file.
CompareDecision judgeCompareRequest(const CompareRequest& request);

// The same in two halves, so that the earlier version can be probed off the main thread. The
// first judges what the window holds and reads the folder; accepted, its console names the
// earlier version and the session distance.
CompareDecision judgeCompareSetup(const CompareRequest& request);
// The second judges the earlier version as its probe found it, against the new version's
// timing, and completes the job the first accepted. Its console holds only its own refusal.
CompareDecision judgeEarlierVersion(CompareJob job, const VideoTiming& newTiming, const Result<VideoProbe>& old);

}  // namespace kestrin
