#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "controller/view.h"
#include "report/status_text.h"

namespace kestrin::cli {

// The window's console as the command line has it: every message printed once, in the order it
// was appended, to standard output (standard error when JSON takes standard output), or kept
// until the run ends when several runs share the terminal; a progress line on standard error
// when that is a terminal and one run has it. The rest of what a window would show has no place
// here.
class TerminalView : public View {
public:
    // Every message is kept for collected(); `out` null: only kept.
    TerminalView(std::FILE* out, bool progressLine);
    // The console's text, whose every message is printed; set once, before anything is shown.
    void attach(StatusText& status);

    std::optional<ScanOutcome> outcome() const { return outcome_; }
    void printNewMessages();
    const std::string& collected() const { return collected_; }

    void showRunning(bool running) override;
    void showSensitivityEnabled(bool) override {}
    void showSensitivity(const std::string&) override {}
    void showRate(std::size_t) override {}
    void showMode(ScanMode) override {}
    void showTimecode(TimecodeField, const DisplayForm&) override {}
    void showTimecodeColour(TimecodeField, TextColour) override {}
    void showChoices(const std::optional<std::filesystem::path>&, const std::optional<std::filesystem::path>&) override {}
    void showProgress(double percent) override;
    void showCutCount(std::int32_t cuts) override;
    void showConsole(const std::string&) override { printNewMessages(); }
    void runFinished(ScanOutcome outcome) override { outcome_ = outcome; }

private:
    void drawProgress(bool force);

    StatusText* status_ = nullptr;
    std::optional<ScanOutcome> outcome_;
    std::FILE* out_;
    std::string collected_;

    bool progressOnTerminal_;
    bool progressShown_ = false;
    double percent_ = 0.0;
    std::int32_t cuts_ = 0;
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace kestrin::cli
