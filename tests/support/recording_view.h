#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "controller/task_queue.h"
#include "controller/view.h"

namespace kestrin::test {

// A front for the controller that keeps what the window would show, so tests check what a user
// sees rather than how the controller got there.
class RecordingView : public View {
public:
    bool running = false;  // job controls off, Abort on, spinner turning
    bool sensitivityEnabled = true;
    std::string sensitivity;
    std::size_t rate = 0;
    ScanMode mode = ScanMode::CompareFrames;
    std::array<std::string, 4> fieldText;
    std::array<TextColour, 4> colour{};
    std::optional<std::filesystem::path> video, folder;
    double progress = -1;
    std::int32_t cuts = -1;
    std::string console;
    int consoleShows = 0;
    std::optional<ScanOutcome> finished;
    std::optional<std::string> fileTimecode;  // what "Use the video's timecode" would type

    const std::string& shown(TimecodeField f) const { return fieldText[static_cast<int>(f)]; }
    TextColour colourOf(TimecodeField f) const { return colour[static_cast<int>(f)]; }

    void showRunning(bool r) override { running = r; }
    void showSensitivityEnabled(bool e) override { sensitivityEnabled = e; }
    void showSensitivity(const std::string& text) override { sensitivity = text; }
    void showRate(std::size_t row) override { rate = row; }
    void showMode(ScanMode m) override { mode = m; }
    void showTimecode(TimecodeField f, const DisplayForm& form) override { fieldText[static_cast<int>(f)] = form.text; }
    void showTimecodeColour(TimecodeField f, TextColour c) override { colour[static_cast<int>(f)] = c; }
    void showChoices(const std::optional<std::filesystem::path>& v, const std::optional<std::filesystem::path>& f) override {
        video = v;
        folder = f;
    }
    void showProgress(double p) override { progress = p; }
    void showCutCount(std::int32_t c) override { cuts = c; }
    void showConsole(const std::string& s) override {
        console = s;
        ++consoleShows;
    }
    void runFinished(ScanOutcome o) override { finished = o; }
    void showFileTimecode(const std::optional<std::string>& t) override { fileTimecode = t; }
};

// The tests run the main loop themselves, as the command line does.
using TestQueue = TaskQueue;

}  // namespace kestrin::test
