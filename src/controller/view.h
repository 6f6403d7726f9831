#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "controller/job.h"
#include "controller/phase.h"
#include "controller/run_outcome.h"
#include "scan/scan_mode.h"
#include "timecode/display_form.h"

namespace kestrin {

class Review;
struct Picture;

enum class TimecodeField { SessionStart, VideoStart, Start, End };
inline constexpr TimecodeField kTimecodeFields[] = {TimecodeField::SessionStart, TimecodeField::VideoStart,
                                                    TimecodeField::Start, TimecodeField::End};

enum class TextColour { Black, Red };

// What the core tells a front to show. The fronts push what the user did into the controller
// (RootController's intents) and show what they are told here; no rule of the job lives in a
// front. The window implements it with widgets, the command line with standard output. Called
// on the front's main thread only.
class View {
public:
    virtual ~View() = default;

    // Running: every job control off, Abort on, the spinner turning. Idle: the other way round.
    // For a front without controls; a front with them follows showControls.
    virtual void showRunning(bool running) = 0;
    // The sensitivity field has a state of its own: the mode buttons switch it during a run too.
    virtual void showSensitivityEnabled(bool enabled) = 0;
    // Every control's state, as the phase has it; told again whenever it may have changed.
    virtual void showControls(const ControlStates&) {}
    virtual void showSensitivity(const std::string& text) = 0;
    virtual void showRate(std::size_t row) = 0;
    virtual void showMode(ScanMode mode) = 0;
    virtual void showTimecode(TimecodeField field, const DisplayForm& form) = 0;
    virtual void showTimecodeColour(TimecodeField field, TextColour colour) = 0;
    virtual void showChoices(const std::optional<std::filesystem::path>& video,
                             const std::optional<std::filesystem::path>& folder) = 0;
    // The timecode the chosen video carries, if any: what "Use the video's timecode" would type.
    virtual void showFileTimecode(const std::optional<std::string>&) {}
    virtual void showMarkerNames(MarkerNames) {}
    // Whether "scan to the end of the video" is on: the scan end follows the video's end.
    virtual void showScanToEnd(bool) {}
    virtual void showExports(const ExportChoice&) {}
    // The marker file's name as the job has it: told when a kept session is opened.
    virtual void showName(const std::string&) {}
    virtual void showProgress(double percent) = 0;
    virtual void showCutCount(std::int32_t cuts) = 0;
    // The console's whole text.
    virtual void showConsole(const std::string& text) = 0;

    // A run's completion has returned the window to idle.
    virtual void runFinished(ScanOutcome) {}

    // A finished scan's cuts under review (nullptr: no review open), again after every change.
    // While a review is open nothing but its own controls, the file name and the folder can
    // change the job: Run waits until the cuts are written or discarded.
    virtual void showReview(const Review*) {}
    // A picture asked for with thumbnailWanted(), of the frame counted from the video's first.
    virtual void showThumbnail(std::int64_t, const Picture&) {}
    // A larger picture asked for with previewWanted(), for the review's preview.
    virtual void showPreview(std::int64_t, const Picture&) {}
};

}  // namespace kestrin
