#pragma once

#include <gtest/gtest.h>

#include "controller/root_controller.h"
#include "scan_fixtures.h"
#include "support/recording_view.h"

namespace kestrin::test {

inline const ShotVideo& kShots25 = kShotVideos[0];

// The controller behind a recording front, set up as the window opens at 25 fps.
struct Desk {
    RecordingView view;
    TestQueue queue;
    RootController controller{view, queue};
    TempDir dir;

    Desk() {
        view.rateSelection = 3;
        controller.viewDidLoad();
    }
    ~Desk() {
        if (controller.isRunning()) finishRun();
    }

    void type(TimecodeField f, const std::string& text) {
        view.type(f, text);
        controller.controlTextDidChange();
        controller.controlTextDidEndEditing();
    }
    // A video and a folder chosen, the scan end set from the video's length.
    void chooseJob(const std::filesystem::path& video) {
        controller.videoChosen(video);
        controller.folderChosen(dir.path());
        controller.useLastTCbutton(true);
    }
    // The job run again, in `mode` and under `name`, as a person does between runs.
    void pressRunAgain(const std::string& mode, const std::string& name) {
        controller.modeButton(mode);
        view.name = name;
        view.finished.reset();
        controller.runPressed();
    }
    void finishRun() {
        queue.runUntil([&] { return view.finished.has_value(); });
    }
    std::vector<std::string> callsSince(std::size_t mark) const {
        return {view.calls.begin() + static_cast<std::ptrdiff_t>(mark), view.calls.end()};
    }
};

// What a refused request does after its message: show it, stop the spinner, return to idle.
inline std::vector<std::string> refusalCalls() {
    std::vector<std::string> calls = {"show", "stopSpinner"};
    for (int i = 0; i < kJobControlCount; ++i) calls.push_back("enable " + std::to_string(i));
    calls.push_back("disable abort");
    return calls;
}

}  // namespace kestrin::test
