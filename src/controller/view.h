#pragma once

#include <cstdint>
#include <string>

#include "scan/scan_job.h"
#include "timecode/display_form.h"

namespace kestrin {

// The controls a run disables and enables again, in the order it does so.
enum class JobControl {
    SelectVideoButton,
    SelectFolderButton,
    MidiFileNameTextField,
    TimeBaseSegmentedControl,
    SessionStartTextField,
    VideoStartTextField,
    StartTextField,
    EndTextField,
    SessionClearButton,
    VideoClearButton,
    StartClearButton,
    EndClearButton,
    ModeSensitivityTextField,
    RunButton,
};
inline constexpr int kJobControlCount = 14;

enum class TimecodeField { SessionStart, VideoStart, Start, End };
inline constexpr TimecodeField kTimecodeFields[] = {TimecodeField::SessionStart, TimecodeField::VideoStart,
                                                    TimecodeField::Start, TimecodeField::End};

enum class TextColour { Black, Red };

// What the core asks of a front: read what the user typed and selected, show what the core
// decides. The window implements it with widgets, the command line with its arguments and
// standard output. Called on the front's main thread only.
class View {
public:
    virtual ~View() = default;

    virtual std::int64_t rateControlSelection() const = 0;
    virtual void selectRateSegment(std::int64_t segment) = 0;
    virtual std::string midiFileNameText() const = 0;
    virtual std::string sensitivityText() const = 0;
    virtual void showSensitivity(const std::string& text) = 0;

    virtual std::string timecodeFieldText(TimecodeField field) const = 0;
    virtual void showTimecode(TimecodeField field, const DisplayForm& form) = 0;
    virtual void setTimecodeColour(TimecodeField field, TextColour colour) = 0;

    virtual void setJobControlEnabled(JobControl control, bool enabled) = 0;
    virtual void setAbortEnabled(bool enabled) = 0;
    virtual void startSpinner() = 0;
    virtual void stopSpinner() = 0;
    virtual void setProgressMinimum(double minimum) = 0;
    virtual void setProgressMaximum(double maximum) = 0;
    virtual void setProgress(double percent) = 0;
    virtual void setCutCount(std::int32_t cuts) = 0;

    // The console's whole text becomes `status`.
    virtual void showStatus(const std::string& status) = 0;

    // After the completion of a run, with how the scan ended.
    virtual void runFinished(ScanOutcome) {}
};

}  // namespace kestrin
