#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "controller/view.h"
#include "report/status_text.h"

namespace kestrin::cli {

// The window's controls as the command line has them: the texts a person would have typed,
// and the console as standard output. Every message is printed once, in the order it was
// appended; a progress line goes to standard error when that is a terminal.
class TerminalView : public View {
public:
    TerminalView();
    // The console's text, whose every message is printed; set once, before anything is shown.
    void attach(StatusText& status);

    void setRateSelection(std::int64_t segment) { rateSelection_ = segment; }
    void setName(std::string name) { name_ = std::move(name); }
    void setSensitivity(std::string text) { sensitivity_ = std::move(text); }
    void type(TimecodeField field, std::string text) { fields_[static_cast<int>(field)] = std::move(text); }
    std::optional<ScanOutcome> outcome() const { return outcome_; }
    void printNewMessages();

    std::int64_t rateControlSelection() const override { return rateSelection_; }
    void selectRateSegment(std::int64_t segment) override { rateSelection_ = segment; }
    std::string midiFileNameText() const override { return name_; }
    std::string sensitivityText() const override { return sensitivity_; }
    void showSensitivity(const std::string& text) override { sensitivity_ = text; }
    std::string timecodeFieldText(TimecodeField field) const override { return fields_[static_cast<int>(field)]; }
    void showTimecode(TimecodeField field, const DisplayForm& form) override {
        fields_[static_cast<int>(field)] = form.text;
    }
    void setTimecodeColour(TimecodeField, TextColour) override {}
    void setJobControlEnabled(JobControl, bool) override {}
    void setAbortEnabled(bool) override {}
    void startSpinner() override {}
    void stopSpinner() override;
    void setProgressMinimum(double) override {}
    void setProgressMaximum(double) override {}
    void setProgress(double percent) override;
    void setCutCount(std::int32_t cuts) override;
    void showStatus(const std::string&) override { printNewMessages(); }
    void runFinished(ScanOutcome outcome) override { outcome_ = outcome; }

private:
    void drawProgress(bool force);

    StatusText* status_ = nullptr;
    std::int64_t rateSelection_ = 0;
    std::string name_;
    std::string sensitivity_;
    std::array<std::string, 4> fields_;
    std::optional<ScanOutcome> outcome_;

    bool progressOnTerminal_;
    bool progressShown_ = false;
    double percent_ = 0.0;
    std::int32_t cuts_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace kestrin::cli
