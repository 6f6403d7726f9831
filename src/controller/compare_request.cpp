/*
 * Judges whether two versions of a video can be compared and fills in the job that does it.
 * judgeCompareSetup tests what the window holds, pins the folder and reads any MIDI file;
 * judgeEarlierVersion takes the job it accepted and adds the earlier version's length and both
 * timings; judgeCompareRequest runs the two with the probe between them. A refusal leaves accepted
 * false and puts its reason in the console text.
 */
#include "controller/compare_request.h"

#include <cmath>
#include <cstdio>

#include "controller/destination.h"
#include "controller/frame_mapping.h"
#include "controller/file_url.h"
#include "controller/messages.h"
#include "report/status_text.h"
#include "scan/video_probe.h"
#include "timecode/tc_distance.h"

namespace kestrin {
namespace {

// The change list and the markers: the name must be free for both.
constexpr ExportChoice kWritten{.csv = true};

}  // namespace

CompareDecision judgeCompareSetup(const CompareRequest& request) {
    CompareDecision decision;
    CompareJob& job = decision.job;
    job.rateRow = request.rateRow;
    job.markerNames = request.markerNames;
    StatusText console;
    // Appends to what the console holds already, so a late refusal, such as an unreadable MIDI
    // file, follows the path lines. The lambda returns a copy of the decision, with accepted still
    // false.
    auto refuse = [&](const std::string& message) {
        console.append(message);
        decision.console = console.snapshot();
        return decision;
    };

    if (!request.timecodesValid) return refuse(msg::kIllegalTimecodes);
    if (!request.newVideo || request.newVideo->file.empty()) return refuse(msg::kNoVideo);
    if (!request.folder || request.folder->empty()) return refuse(msg::kNoFolder);
    job.folder = *request.folder;
    // "Reel.MID" becomes "Reel" here, and ".mid" is added again when the name is looked up. The
    // name is judged before the folder is opened, so that a slash in it cannot send that lookup
    // elsewhere.
    job.name = markerBaseName(request.name);
    if (const auto refusal = nameRefusal(job.name)) return refuse(*refusal);
    // The folder is held from here, as a run's is, and both names must be free in it.
    Destination destination = pinDestination(job.folder, job.name, request.cueFile ? ExportChoice{} : kWritten);
    if (!destination.folder) return refuse(destination.refusal);
    job.destination = std::move(destination.folder);

    const FrameRate& rate = FrameRateTable[request.rateRow];
    job.sessionStart = request.sessionStart;
    job.videoStart = request.videoStart;
    job.distanceFromSessionToVideo = calculateTCdistance(request.sessionStart, request.videoStart, rate, console);
    // Zero passes: the video may start on the session's first frame. At 25 frames a second, a
    // session from 01:00:00:00 and a video from 01:00:02:00 are 50 apart.
    if (job.distanceFromSessionToVideo < 0) return refuse(msg::kVideoBeforeSession);

    job.oldFile = request.oldVideo;
    job.newFile = request.newVideo->file;
    job.newFrames = request.newVideo->probe.frameCount;
    console.append(msg::kEarlierVersionPath);
    console.append(fileUrlString(request.oldVideo, false));
    console.append("\n");
    if (request.cueFile) {
        console.append(msg::kCuePath);
        console.append(fileUrlString(*request.cueFile, false));
        console.append("\n");
        // Read now, so that a file that cannot be conformed is refused before any decoding. Copies
        // of the job then share the one parsed file.
        auto cue = readMidiFile(*request.cueFile);
        if (!cue) return refuse(std::string(msg::kCueUnreadable) + cue.error().detail + "\n");
        job.cue = std::make_shared<const MidiFile>(std::move(*cue));
        job.dropRemoved = request.dropRemoved;
    }

    char line[160];
    std::snprintf(line, sizeof line, msg::kSessionToVideo, static_cast<long long>(job.distanceFromSessionToVideo));
    console.append(line);
    decision.console = console.snapshot();
    decision.accepted = true;
    return decision;
}

// Takes the job by value: on a refusal the decision's own job stays empty, and the one passed in
// goes, with its share of the pinned folder.
CompareDecision judgeEarlierVersion(CompareJob job, const VideoTiming& newTiming, const Result<VideoProbe>& old) {
    CompareDecision decision;
    auto refuse = [&](const std::string& message) {
        decision.console = message;
        return decision;
    };
    // The failed probe must be tested first, since the other tests look inside it.
    if (!old || old->grid.frameDuration <= 0 || old->grid.timeScale <= 0 || !old->grid.rate.valid()) {
        return refuse(msg::kEarlierVersionUnreadable);
    }
    // The tolerance goes with the new rate: at 24 it is 0.0024, so 23.976, which is 0.024 away, is
    // refused.
    const double oldRate = old->grid.rate.value();
    const double newRate = newTiming.rate.value();
    // 23.976 against 24 is a tenth of a per cent; a rate stored in other units is far closer.
    if (std::abs(oldRate - newRate) > 1e-4 * newRate) {
        char line[320];
        std::snprintf(line, sizeof line, msg::kDifferentRates, oldRate, newRate);
        return refuse(line);
    }

    // The change points are counted in frames: a version whose frames are not the timecode's
    // cannot be marked so.
    const FrameRate& rate = FrameRateTable[job.rateRow];
    if (!countsFrames(newTiming, rate)) {
        const std::string own = newTiming.variableRate ? std::string("variable") : rateText(newTiming.rate);
        char line[320];
        std::snprintf(line, sizeof line, msg::kCompareNotOnTheRate, own.c_str(), rate.label);
        return refuse(line);
    }

    job.oldFrames = old->frameCount;
    job.oldTiming = videoTimingOf(*old);
    job.newTiming = newTiming;
    decision.job = std::move(job);
    decision.accepted = true;
    return decision;
}

CompareDecision judgeCompareRequest(const CompareRequest& request) {
    CompareDecision setup = judgeCompareSetup(request);
    // A refused setup may have no new video at all, and the next step reads its timing.
    if (!setup.accepted) return setup;
    CompareDecision decision =
        judgeEarlierVersion(std::move(setup.job), request.newVideo->timing, probeVideo(request.oldVideo));
    // The setup's lines go first, so a refusal of the earlier version comes after its path.
    decision.console = setup.console + decision.console;
    return decision;
}

}  // namespace kestrin
