// The run request: every test in its order with its message, and the job it settles.
#include "controller/run_request.h"

#include <sys/stat.h>

#include <cstdio>

#include "controller/decimal_digits.h"
#include "controller/frame_mapping.h"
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

// Anything at all at the path takes the name: a file of any kind, readable or not, a folder,
// even a link that leads nowhere.
bool somethingExistsAt(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// 24 hours at 30 frames per second, the most frames a day of timecode labels can count.
constexpr std::int64_t kMostFrames = 2592000;

}  // namespace

RunDecision judgeRunRequest(const RunRequest& request) {
    RunDecision decision;
    Job& job = decision.job;
    job.rateRow = request.rateRow;
    job.mode = request.mode;
    // The distance arithmetic reports a drop-frame overflow on a status text of its own here; it
    // reaches the console in its place, before the refusal it leads to.
    StatusText console;
    auto refuse = [&](const std::string& message) {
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

    const std::string& name = request.name;
    if (name.empty()) return refuse(msg::kEmptyName);
    // Typed input must not lead the write out of the chosen folder.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
        return refuse(msg::kNameWithSlash);
    }
    job.midFileTempName = name;

    // Both modes read the field, though only the frame comparison uses it.
    if (!onlyDecimalDigits(request.sensitivityText)) return refuse(msg::kSensitivityNotDigits);
    if (request.sensitivityText.empty()) return refuse(msg::kSensitivityEmpty);
    job.scan.sensitivity = *decimalValue(request.sensitivityText);

    if (somethingExistsAt(job.folder / (name + ".mid"))) return refuse(msg::kNameTaken);
    logLine(msg::kUniqueName);

    const rateStructure& rate = FrameRateTable[request.rateRow];
    const auto& [session, video, start, end] = request.timecodes;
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

    job.scan.videoFile = request.video->file;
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
