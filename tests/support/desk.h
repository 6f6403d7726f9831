#pragma once

#include <gtest/gtest.h>

#include "controller/root_controller.h"
#include "support/recording_view.h"
#include "support/temp_dir.h"
#include "support/video_catalogue.h"

namespace kestrin::test {

// The controller behind a recording front, set up as the window opens, at 25 fps, with the name
// "take1" typed.
struct Desk {
    RecordingView view;
    TestQueue queue;
    RootController controller{view, queue};
    TempDir dir;

    Desk() {
        controller.viewDidLoad();
        rate(3);
        name("take1");
    }
    ~Desk() {
        if (controller.isRunning()) finishRun();
        if (controller.isProbing()) waitForProbe();
    }

    void rate(std::size_t row) {
        view.rate = row;
        controller.TCSegmentedControlSelection(row);
    }
    void name(const std::string& text) { controller.midiFileNameTextChanged(text); }
    void sensitivity(const std::string& text) {
        view.sensitivity = text;
        controller.sensitivityTextChanged(text);
    }
    // Typed into a field, then the field left.
    void type(TimecodeField f, const std::string& text) {
        controller.controlTextDidChange(f, text);
        controller.controlTextDidEndEditing();
    }
    // A video chosen and measured: the probe's outcome comes through the loop, as a window's does.
    void chooseVideo(const std::filesystem::path& video) {
        controller.videoChosen(video);
        waitForProbe();
    }
    void waitForProbe() {
        queue.runUntil([&] { return !controller.isProbing(); });
    }
    // A video and a folder chosen, the scan end set from the video's length.
    void chooseJob(const std::filesystem::path& video) {
        chooseVideo(video);
        controller.folderChosen(dir.path());
        controller.useLastTCbutton(true);
    }
    // The job run again, in `mode` and under `name`, as a person does between runs.
    void pressRunAgain(ScanMode mode, const std::string& newName) {
        controller.modeButton(mode);
        name(newName);
        view.finished.reset();
        controller.runPressed();
    }
    void finishRun() {
        queue.runUntil([&] { return view.finished.has_value(); });
    }
    // The window as a refused request leaves it: idle, Abort off, every control on.
    bool idle() const { return !view.running && view.sensitivityEnabled && !controller.isRunning(); }
};

}  // namespace kestrin::test
