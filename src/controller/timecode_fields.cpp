// The four timecode fields: digits enter from the right, anything else is refused, and a label
// that does not exist at the frame rate in force shows red and blocks a run.
#include "controller/frame_mapping.h"
#include "controller/messages.h"
#include "controller/root_controller.h"
#include "controller/timecode_entry.h"
#include "numeric/saturating.h"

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
    if (!may(Intent::Timecode)) return;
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
    // What the user typed is theirs: the scan start no longer follows the video start, the end
    // no longer the video's end.
    if (edited == TimecodeField::Start) startFollowsVideo_ = false;
    if (edited == TimecodeField::End) setScanToEnd(false);
    if (edited == TimecodeField::VideoStart) videoStartTyped_ = true;
    isTCvalid_ = checkAllFields(true);
    if (edited == TimecodeField::VideoStart) videoStartMoved();
}

void RootController::setScanToEnd(bool on) {
    if (scanToEnd_ == on) return;
    scanToEnd_ = on;
    view_.showScanToEnd(on);
}

// The fields that follow the video start: the scan start until the user types one, the scan
// end while "scan to the end of the video" is on.
void RootController::videoStartMoved() {
    if (startFollowsVideo_) {
        FieldState& start = field(TimecodeField::Start);
        start.timecode = field(TimecodeField::VideoStart).timecode;
        start.stored = Timecode::tcToString(start.timecode);
        showField(TimecodeField::Start, start.stored);
        isTCvalid_ = checkAllFields(true);
    }
    followVideoEnd();
}

void RootController::followVideoEnd() {
    if (!scanToEnd_ || !video_ || !isTCvalid_) return;
    setEndFromVideo();
    // An end the user did not type is judged as one typed: past the day it is no label, and red.
    isTCvalid_ = checkAllFields(true);
}

void RootController::controlTextDidEndEditing() { isTCvalid_ = checkAllFields(false); }

void RootController::clearPressed(TimecodeField f) {
    if (!may(Intent::Timecode)) return;
    if (f == TimecodeField::Start) startFollowsVideo_ = false;
    if (f == TimecodeField::End) setScanToEnd(false);
    FieldState& state = field(f);
    state.timecode.setHour(0);
    state.timecode.setMinute(0);
    state.timecode.setSecond(0);
    state.timecode.setFrame(0);
    // The stored form is what the field falls back to when its next text is refused.
    state.stored = Timecode::tcToString(state.timecode);
    showField(f, state.stored);
    if (f == TimecodeField::VideoStart) {
        videoStartTyped_ = false;
        videoStartMoved();
    }
}

void RootController::useLastTCbutton(bool on) {
    setScanToEnd(on);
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
    setEndFromVideo();
}

void RootController::setEndFromVideo() {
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
