// The four timecode fields: digits enter from the right, anything else is refused, and a label
// that does not exist at the frame rate in force shows red and blocks a run.
#include "controller/frame_mapping.h"
#include "controller/messages.h"
#include "controller/root_controller.h"
#include "controller/timecode_entry.h"
#include "scan/saturating.h"

namespace kestrin {

void RootController::showField(TimecodeField f, const DisplayForm& form) {
    field(f).text = form.text;
    view_.showTimecode(f, form);
}

bool RootController::checkAllFields(bool setRed) {
    bool all = true;
    for (TimecodeField f : kTimecodeFields) {
        const bool valid = Timecode::checkTCvalidity(field(f).timecode, rate_.rate());
        if (valid) {
            view_.showTimecodeColour(f, TextColour::Black);
        } else if (setRed) {
            view_.showTimecodeColour(f, TextColour::Red);
        }
        all = all && valid;
    }
    return all;
}

void RootController::controlTextDidChange(TimecodeField edited, const std::string& text) {
    field(edited).text = text;
    for (TimecodeField f : kTimecodeFields) {
        FieldState& state = field(f);
        const std::string digits = typedTimecodeDigits(state.text);
        if (Timecode::testForNonNumbers(digits)) {
            state.timecode = Timecode::stringToTC(digits);
            state.stored = Timecode::tcToString(state.timecode);
        }
        showField(f, state.stored);
    }
    isTCvalid_ = checkAllFields(true);
}

void RootController::controlTextDidEndEditing() { isTCvalid_ = checkAllFields(false); }

void RootController::clearPressed(TimecodeField f) {
    FieldState& state = field(f);
    state.timecode.setHour(0);
    state.timecode.setMinute(0);
    state.timecode.setSecond(0);
    state.timecode.setFrame(0);
    // The stored form is what the field falls back to when its next text is refused.
    state.stored = Timecode::tcToString(state.timecode);
    showField(f, state.stored);
}

void RootController::useLastTCbutton(bool on) {
    if (!on) return;
    if (!video_) {
        append(msg::kSelectVideoFirst);
        showStatus();
        return;
    }
    if (!isTCvalid_) {
        append(msg::kIllegalTimecodes);
        showStatus();
        return;
    }
    const Timecode& video = field(TimecodeField::VideoStart).timecode;
    const Timecode videoStart(video.hour(), video.minute(), video.second(), video.frame());
    const std::int64_t v = calculateTCdistance(Timecode(), videoStart);
    const Timecode end = distanceToTC(saturatingAdd(v, lengthOnTimecode(video_->timing, rate_.rate())));
    FieldState& target = field(TimecodeField::End);
    target.timecode.setHour(end.hour());
    target.timecode.setMinute(end.minute());
    target.timecode.setSecond(end.second());
    target.timecode.setFrame(end.frame());
    target.stored = Timecode::tcToString(target.timecode);
    showField(TimecodeField::End, target.stored);
}

}  // namespace kestrin
