#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "controller/task_queue.h"
#include "controller/view.h"

namespace kestrin::test {

// A front for the controller that keeps what the controls would show and a log of every call,
// so tests can check both the state and the order of what happened.
class RecordingView : public View {
public:
    std::int64_t rateSelection = 0;
    std::string name = "take1";
    std::string sensitivity;
    std::array<std::string, 4> fieldText;
    std::array<TextColour, 4> colour{};
    std::array<bool, kJobControlCount> enabled;
    bool abortEnabled = true;
    bool spinning = false;
    double progress = -1, progressMinimum = -1, progressMaximum = -1;
    std::int32_t cuts = -1;
    std::string console;
    std::vector<std::string> calls;
    std::optional<ScanOutcome> finished;

    RecordingView() { enabled.fill(true); }

    void type(TimecodeField f, const std::string& text) { fieldText[static_cast<int>(f)] = text; }
    const std::string& shown(TimecodeField f) const { return fieldText[static_cast<int>(f)]; }
    TextColour colourOf(TimecodeField f) const { return colour[static_cast<int>(f)]; }
    bool allJobControls(bool state) const {
        for (bool e : enabled) if (e != state) return false;
        return true;
    }
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }

    std::int64_t rateControlSelection() const override { return rateSelection; }
    void selectRateSegment(std::int64_t s) override { rateSelection = s; calls.push_back("selectRateSegment " + std::to_string(s)); }
    std::string midiFileNameText() const override { return name; }
    std::string sensitivityText() const override { return sensitivity; }
    void showSensitivity(const std::string& text) override { sensitivity = text; }
    std::string timecodeFieldText(TimecodeField f) const override { return fieldText[static_cast<int>(f)]; }
    void showTimecode(TimecodeField f, const DisplayForm& form) override { fieldText[static_cast<int>(f)] = form.text; }
    void setTimecodeColour(TimecodeField f, TextColour c) override { colour[static_cast<int>(f)] = c; }
    void setJobControlEnabled(JobControl c, bool e) override {
        enabled[static_cast<int>(c)] = e;
        calls.push_back((e ? "enable " : "disable ") + std::to_string(static_cast<int>(c)));
    }
    void setAbortEnabled(bool e) override { abortEnabled = e; calls.push_back(e ? "enable abort" : "disable abort"); }
    void startSpinner() override { spinning = true; calls.push_back("startSpinner"); }
    void stopSpinner() override { spinning = false; calls.push_back("stopSpinner"); }
    void setProgressMinimum(double v) override { progressMinimum = v; }
    void setProgressMaximum(double v) override { progressMaximum = v; calls.push_back("progressMaximum"); }
    void setProgress(double v) override { progress = v; calls.push_back("progress"); }
    void setCutCount(std::int32_t c) override { cuts = c; calls.push_back("cuts " + std::to_string(c)); }
    void showStatus(const std::string& s) override { console = s; calls.push_back("show"); }
    void runFinished(ScanOutcome o) override { finished = o; calls.push_back("finished"); }
};

// The tests run the main loop themselves, as the command line does.
using TestQueue = TaskQueue;

}  // namespace kestrin::test
