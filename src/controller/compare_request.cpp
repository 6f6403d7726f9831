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

CompareDecision judgeCompareRequest(const CompareRequest& request) {
    CompareDecision decision;
    CompareJob& job = decision.job;
    job.rateRow = request.rateRow;
    job.markerNames = request.markerNames;
    StatusText console;
    auto refuse = [&](const std::string& message) {
        console.append(message);
        decision.console = console.snapshot();
        return decision;
    };

    if (!request.timecodesValid) return refuse(msg::kIllegalTimecodes);
    if (!request.newVideo || request.newVideo->file.empty()) return refuse(msg::kNoVideo);
    if (!request.folder || request.folder->empty()) return refuse(msg::kNoFolder);
    job.folder = *request.folder;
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
    if (job.distanceFromSessionToVideo < 0) return refuse(msg::kVideoBeforeSession);

    console.append(msg::kEarlierVersionPath);
    console.append(fileUrlString(request.oldVideo, false));
    console.append("\n");
    const auto old = probeVideo(request.oldVideo);
    if (!old || old->grid.frameDuration <= 0 || old->grid.timeScale <= 0 || !old->grid.rate.valid()) {
        return refuse(msg::kEarlierVersionUnreadable);
    }
    const double oldRate = old->grid.rate.value();
    const double newRate = request.newVideo->timing.rate.value();
    // 23.976 against 24 is a tenth of a per cent; a rate stored in other units is far closer.
    if (std::abs(oldRate - newRate) > 1e-4 * newRate) {
        char line[320];
        std::snprintf(line, sizeof line, msg::kDifferentRates, oldRate, newRate);
        return refuse(line);
    }

    // The change points are counted in frames: a version whose frames are not the timecode's
    // cannot be marked so.
    if (!countsFrames(request.newVideo->timing, rate)) {
        const std::string own =
            request.newVideo->timing.variableRate ? std::string("variable") : rateText(request.newVideo->timing.rate);
        char line[320];
        std::snprintf(line, sizeof line, msg::kCompareNotOnTheRate, own.c_str(), rate.label);
        return refuse(line);
    }

    if (request.cueFile) {
        console.append(msg::kCuePath);
        console.append(fileUrlString(*request.cueFile, false));
        console.append("\n");
        auto cue = readMidiFile(*request.cueFile);
        if (!cue) return refuse(std::string(msg::kCueUnreadable) + cue.error().detail + "\n");
        job.cue = std::make_shared<const MidiFile>(std::move(*cue));
        job.dropRemoved = request.dropRemoved;
    }

    job.oldFile = request.oldVideo;
    job.newFile = request.newVideo->file;
    job.oldFrames = old->frameCount;
    job.newFrames = request.newVideo->probe.frameCount;
    char line[160];
    std::snprintf(line, sizeof line, msg::kSessionToVideo, static_cast<long long>(job.distanceFromSessionToVideo));
    console.append(line);
    decision.console = console.snapshot();
    decision.accepted = true;
    return decision;
}

}  // namespace kestrin
