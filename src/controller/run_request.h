#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "controller/job.h"
#include "timecode/timecode.h"

namespace kestrin {

// What the window holds when Run is pressed.
struct RunRequest {
    bool timecodesValid = true;
    std::size_t rateRow = 0;
    std::array<Timecode, 4> timecodes;  // session start, video start, scan start, scan end
    const ChosenVideo* video = nullptr;
    std::optional<std::filesystem::path> folder;
    std::string name;             // as typed
    std::string sensitivityText;  // as typed: the frame comparison's sensitivity, the shot detector's threshold
    std::string ignoreText;       // the shot detector's region to leave out, as typed
    std::int32_t minShotFrames = ShotSettings{}.minShotFrames;  // the shot detector's shortest shot
    bool markTransitions = false;  // the shot detector's dissolves and fades marked too
    ScanMode mode = ScanMode::CompareFrames;
    MarkerNames markerNames = MarkerNames::Plain;
    ExportChoice exports;
};

struct RunDecision {
    // As far as the request got: what a refused request has done stays done.
    Job job;
    // What the request adds to the console, in order: a drop-frame overflow met on the way, then
    // the refusal, or the four distance lines of an accepted run.
    std::string console;
    bool accepted = false;
    // The refusal for red timecodes leaves every control as it was.
    bool illegalTimecodes = false;
};

// The run request's tests in their order, each refusing with its message. Reads the folder (to
// see whether the name is taken) and nothing else of the world.
RunDecision judgeRunRequest(const RunRequest& request);

}  // namespace kestrin
