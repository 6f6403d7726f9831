// The run request: every test in its order with its message, and the job it settles.
#include "controller/run_request.h"

#include <cstdio>

#include "controller/decimal_digits.h"
#include "controller/destination.h"
#include "controller/frame_mapping.h"
#include "controller/burnt_in_report.h"
#include "controller/ignore_region.h"
#include "controller/messages.h"
#include "report/diagnostic_log.h"
#include "report/status_text.h"
#include "timecode/tc_distance.h"

namespace kestrin {
namespace {

std::string formatCount(const char* pattern, std::int64_t value) {
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, static_cast<long long>(value));
    return buf;
}

// 24 hours at 30 frames per second, the most frames a day of timecode labels can count.
constexpr std::int64_t kMostFrames = 2592000;

}  // namespace

RunDecision judgeRunRequest(const RunRequest& request) {
    RunDecision decision;
    Job& job = decision.job;
    job.rateRow = request.rateRow;
    job.mode = request.mode;
    job.markerNames = request.markerNames;
    job.exports = request.exports;
    // The distance arithmetic reports a drop-frame overflow on a status text of its own here; it
    // reaches the console in its place, before the refusal it leads to.
    StatusText console;
    auto refuse = [&](const std::string& message) {
        job.destination.reset();  // a refused run holds no folder open
        console.append(message);
        decision.console = console.snapshot();
        return decision;
    };

    if (!request.timecodesValid) {
        decision.illegalTimecodes = true;
        return refuse(msg::kIllegalTimecodes);
    }
    if (!request.video || request.video->file.empty()) return refuse(msg::kNoVideo);
    if (!request.folder || request.folder->empty()) return refuse(msg::kNoFolder);
    job.folder = *request.folder;

    const std::string name = markerBaseName(request.name);
    if (const auto refusal = nameRefusal(name)) return refuse(*refusal);
    job.midFileTempName = name;

    // Both modes read the field, though only the frame comparison uses it.
    if (!onlyDecimalDigits(request.sensitivityText)) return refuse(msg::kSensitivityNotDigits);
    if (request.sensitivityText.empty()) return refuse(msg::kSensitivityEmpty);
    job.scan.sensitivity = *decimalValue(request.sensitivityText);
    if (request.mode == ScanMode::DetectShots) {
        const auto ignore = parseIgnoreRegion(request.ignoreText);
        if (!ignore) return refuse(msg::kBadIgnoreRegion);
        job.scan.ignore = *ignore;
        // A burnt-in window found counts on every frame: left out unless the user chose a region.
        if (ignore->empty() && request.video->burntIn) job.scan.ignore = ignoreRegionOf(*request.video->burntIn);
        job.scan.minShotFrames = request.minShotFrames;
        job.markTransitions = request.markTransitions;
    }

    // From here the folder is held: renamed or swapped for a link during the scan, it still
    // receives the file, and nothing is ever written anywhere else.
    Destination destination = pinDestination(job.folder, name, job.exports);
    if (!destination.folder) return refuse(destination.refusal);
    job.destination = std::move(destination.folder);
    logLine(msg::kUniqueName);

    const rateStructure& rate = FrameRateTable[request.rateRow];
    const auto& [session, video, start, end] = request.timecodes;
    job.sessionStart = session;
    job.videoStart = video;
    auto distance = [&](const Timecode& a, const Timecode& b) -> std::int64_t {
        return calculateTCdistance(a, b, rate, console);
    };
    job.distanceFromSessionToVideo = distance(session, video);
    job.scan.distanceToBeScanned = distance(start, end);
    job.scan.distanceFromVideoToStart = distance(video, start);
    job.distanceFromSessionToEnd = distance(session, end);
    if (job.distanceFromSessionToVideo < 0) return refuse(msg::kVideoBeforeSession);
    if (job.scan.distanceFromVideoToStart < 0) return refuse(msg::kStartBeforeVideo);
    if (job.scan.distanceToBeScanned <= 0) return refuse(msg::kEndNotAfterStart);
    const VideoTiming& timing = request.video->timing;
    const std::int64_t length = lengthOnTimecode(timing, FrameRateTable[request.rateRow]);
    if (length > kMostFrames) return refuse(formatCount(msg::kVideoTooLong, length));
    // The video's end is where the use-last button puts the scan end: nothing lies at or after it.
    if (job.scan.distanceFromVideoToStart >= length) {
        const Timecode videoEnd = distanceToTC(distance(Timecode(), video) + length, rate, console);
        char line[200];
        std::snprintf(line, sizeof line, msg::kStartAfterVideoEnd, Timecode::tcToString(videoEnd).text.c_str());
        return refuse(line);
    }

    job.scan.videoFile = request.video->file;
    job.videoLength = length;  // on the timecode, as the exports count
    job.scan.video = timing;
    job.scan.samples = request.video->probe.samples;
    job.scan.samplesOf = request.video->probe.identity;
    job.scan.fps = rate.fps;

    console.append(formatCount(msg::kSessionToVideo, job.distanceFromSessionToVideo));
    console.append(formatCount(msg::kStartToEnd, job.scan.distanceToBeScanned));
    console.append(formatCount(msg::kVideoToStart, job.scan.distanceFromVideoToStart));
    console.append(formatCount(msg::kSessionToEnd, job.distanceFromSessionToEnd));
    if (const auto byTime = placeOnTheVideosFrames(job, timing, request.video->probe.samples.get())) {
        console.append(*byTime);
    }
    decision.console = console.snapshot();
    decision.accepted = true;
    return decision;
}

}  // namespace kestrin
