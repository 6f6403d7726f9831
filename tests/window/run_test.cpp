// Whole runs through the window's controls: a refusal, a finished run, an abort mid-run with the
// console cleared on the way, and the same job giving the same file as the command line.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "controller/messages.h"
#include "support/scan_runner.h"
#include "support/shell.h"
#include "window/run_spinner.h"
#include "window/segmented_control.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

using WindowRuns = WindowTest;

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }


TEST_F(WindowRuns, RefusedWhileAFieldIsRedAndNothingElseMoves) {
    TempDir dir;
    chooseVideo(q(videos::shots(videos::kShots25)));
    chooseFolder(q(dir.path()));
    typeAtEnd(root.midiFileNameTextField, "take1");
    typeAtEnd(root.sessionStartTextField, "25");  // 25 fps from the probe: no frame 25
    ASSERT_TRUE(isRed(root.sessionStartTextField));
    press(root.runButton);
    EXPECT_EQ(console(), msg::kIllegalTimecodes);
    EXPECT_FALSE(root.runSpinner->isAnimating());
    EXPECT_FALSE(root.abortButton->isEnabled());
    for (QWidget* w : jobControls()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(root.controller().isRunning());
    EXPECT_FALSE(std::filesystem::exists(dir / "take1.mid"));
}

// A new user's first run: a video, a folder and a name, Run, and the whole video is scanned.
// Then a refused run shows no progress and no cut count of the run before it.
TEST_F(WindowRuns, TheDefaultsRunAtOnceAndARefusalClearsTheLastRunsFigures) {
    TempDir dir;
    chooseVideo(q(videos::shots(videos::kShots25)));
    chooseFolder(q(dir.path()));
    typeAtEnd(root.midiFileNameTextField, "first");
    typeAtEnd(root.videoStartTextField, "01000000");
    EXPECT_EQ(root.startTextField->text(), "01:00:00:00");  // followed the video start
    EXPECT_EQ(root.endTextField->text(), "01:00:03:15");
    typeAtEnd(root.sessionStartTextField, "00595800");
    press(root.runButton);
    ASSERT_EQ(finishRun(), ScanOutcome::Written) << console().toStdString();
    EXPECT_NE(console().toStdString().find("start -> end: 90\nvideo -> start: 0\n"), std::string::npos);
    ASSERT_EQ(root.progressBar->value(), root.progressBar->maximum());
    ASSERT_EQ(root.progressTextField->text(), "3");

    press(root.runButton);  // the name is taken now
    EXPECT_EQ(console(), msg::kNameTaken);
    EXPECT_EQ(root.progressBar->value(), 0);
    EXPECT_EQ(root.progressTextField->text(), "0");
}

TEST_F(WindowRuns, AFinishedRunWritesTheFileAndReturnsEveryControlToIdle) {
    TempDir dir;
    chooseVideo(q(videos::shots(videos::kShots25)));
    chooseFolder(q(dir.path()));
    typeAtEnd(root.midiFileNameTextField, "reel1");
    // "Scan to the end of the video" is on from the start, so the end is the video's already.
    ASSERT_TRUE(control("useLastTCCheckBox")->isChecked());
    ASSERT_EQ(root.endTextField->text(), "00:00:03:15");
    press(root.runButton);

    // Running: the fourteen job controls off, Abort on, the spinner turning; the rest usable.
    for (QWidget* w : jobControls()) EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(root.abortButton->isEnabled());
    EXPECT_TRUE(root.runSpinner->isAnimating());
    for (const char* name : {"compareFramesButton", "seekKeyframesButton", "useLastTCCheckBox", "clearConsoleButton",
                             "guideButton"}) {
        EXPECT_TRUE(control(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(window.openVideoAction()->isEnabled());
    EXPECT_TRUE(window.selectFolderAction()->isEnabled());

    EXPECT_EQ(finishRun(), ScanOutcome::Written);
    for (QWidget* w : jobControls()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(root.abortButton->isEnabled());
    EXPECT_FALSE(root.runSpinner->isAnimating());
    EXPECT_EQ(root.progressBar->value(), root.progressBar->maximum());
    EXPECT_EQ(root.progressTextField->text(), "3");  // the red first frame, then the two joins
    EXPECT_TRUE(console().endsWith("SUCCESS! .mid file written\n" + QString::fromStdString((dir / "reel1.mid").string()) + "\n"))
        << console().toStdString();
    EXPECT_FALSE(console().contains("scanning..."));

    const auto file = readWithMidicsv(dir / "reel1.mid");
    ASSERT_TRUE(file.ok) << file.error;
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{0, 0, exactTick(3, 31), exactTick(3, 50)}));
}

TEST_F(WindowRuns, AbortMidRunWritesNothingWhileTheWindowKeepsAnswering) {
    TempDir dir;
    const auto longVideo = videos::longPattern();
    chooseVideo(q(longVideo));
    chooseFolder(q(dir.path()));
    typeAtEnd(root.midiFileNameTextField, "long");
    press(root.runButton);
    ASSERT_TRUE(root.controller().isRunning());

    // The scan's updates arrive while it runs; the console can be cleared mid-run.
    ASSERT_TRUE(processEventsUntil([&] { return root.progressBar->value() > 0; }));
    press(control("clearConsoleButton"));
    EXPECT_EQ(console(), "");
    EXPECT_EQ(root.progressTextField->text(), "0");
    press(root.abortButton);
    press(root.abortButton);  // twice is the same as once

    EXPECT_EQ(finishRun(), ScanOutcome::Aborted);
    EXPECT_EQ(console(), "Process aborted.  .mid file not written.\n");
    EXPECT_LT(root.progressBar->value(), root.progressBar->maximum());
    EXPECT_FALSE(std::filesystem::exists(dir / "long.mid"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    for (QWidget* w : jobControls()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(root.abortButton->isEnabled());
    EXPECT_FALSE(root.runSpinner->isAnimating());
}

// Closing the window during a scan ends the application, as the desktop expects, and the scan
// stops with it: no marker file, whole or half-written, appears afterwards.
TEST(WindowShell, ClosingTheWindowMidRunEndsTheApplicationAndWritesNothing) {
    TempDir dir;
    const auto longVideo = videos::longPattern();
    QApplication::setQuitOnLastWindowClosed(true);
    auto* window = new MainWindow;
    window->show();
    RootViewController& root = *window->rootViewController();
    root.videoChosen(QString::fromStdString(longVideo.string()));
    ASSERT_TRUE(processEventsUntil([&] { return !root.controller().isProbing(); }));
    root.folderChosen(QString::fromStdString(dir.path().string()));
    typeAtEnd(root.midiFileNameTextField, "closed");
    press(root.runButton);
    ASSERT_TRUE(root.controller().isRunning());
    ASSERT_TRUE(processEventsUntil([&] { return root.progressBar->value() > 0; }));

    QTimer::singleShot(0, window, [window] { window->close(); });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });  // only if closing did not quit
    EXPECT_EQ(QApplication::exec(), 0);
    delete window;  // what leaving the application's main does

    QTest::qWait(500);  // a scan left behind would write its file now
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// One job, as a new user would do it in the window, and as kestrin-cli is given it.
struct Job {
    const char* name;
    bool keyframes;
    const char* rate;         // the rate control's title, or none to keep the video's
    const char* session;      // typed digits
    const char* videoStart;
    const char* start;
    const char* end;          // none: the use-last-timecode toggle
    const char* sensitivity;  // none: leave the 10 the window shows
};

std::vector<std::string> cliArguments(const Job& j, const std::filesystem::path& video, const std::filesystem::path& folder) {
    static const std::map<std::string, std::string> rates = {{"30", "30"}, {"29.97", "29.97"}, {"29.97 DF", "29.97df"},
                                                             {"25", "25"}, {"24", "24"},       {"23.976", "23.976"}};
    std::vector<std::string> args = {video.string(), "--folder", folder.string(), "--name", j.name,
                                     "--session", j.session, "--video-start", j.videoStart, "--start", j.start};
    if (j.end) args.insert(args.end(), {"--end", j.end});
    if (j.rate) args.insert(args.end(), {"--rate", rates.at(j.rate)});
    if (j.keyframes) args.insert(args.end(), {"--mode", "keyframes"});
    if (j.sensitivity) args.insert(args.end(), {"--sensitivity", j.sensitivity});
    return args;
}

TEST_F(WindowRuns, AJobDoneInTheWindowWritesTheSameFileAsTheCommandLine) {
    const Job jobs[] = {
        {"reel1", false, nullptr, "00595800", "01000000", "01000000", nullptr, nullptr},
        {"reel2", false, "24", "00000000", "00000000", "00000010", "00000320", "30"},
        {"reel3", true, nullptr, "00595900", "01000000", "01000005", nullptr, nullptr},
        {"reel4", true, "29.97 DF", "00000000", "00000000", "00000000", "00000300", nullptr},
    };
    const auto video = videos::shots(videos::kShots25);
    for (const Job& j : jobs) {
        SCOPED_TRACE(j.name);
        TempDir windowDir, cliDir;
        press(control("clearConsoleButton"));
        chooseVideo(q(video));
        chooseFolder(q(windowDir.path()));
        if (j.rate) selectRate(QString::fromLatin1(j.rate));
        root.midiFileNameTextField->clear();
        typeAtEnd(root.midiFileNameTextField, QString::fromLatin1(j.name));
        pasteOver(root.sessionStartTextField, QString::fromLatin1(j.session));
        pasteOver(root.videoStartTextField, QString::fromLatin1(j.videoStart));
        pasteOver(root.startTextField, QString::fromLatin1(j.start));
        auto* useLast = control("useLastTCCheckBox");
        if (useLast->isChecked()) press(useLast);  // the last job's toggle, off again
        if (j.end) {
            pasteOver(root.endTextField, QString::fromLatin1(j.end));
        } else {
            press(useLast);
        }
        press(control(j.keyframes ? "seekKeyframesButton" : "compareFramesButton"));
        if (j.sensitivity) pasteOver(root.modeSensitivityTextField, QString::fromLatin1(j.sensitivity));
        press(root.runButton);
        ASSERT_EQ(finishRun(), ScanOutcome::Written) << console().toStdString();
        outcome.reset();

        std::string command = shellQuote(KESTRIN_CLI_PATH);
        for (const auto& a : cliArguments(j, video, cliDir.path())) command += " " + shellQuote(a);
        command += " >/dev/null 2>&1 </dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;

        const std::string fromWindow = readFile(windowDir / (std::string(j.name) + ".mid"));
        const std::string fromCli = readFile(cliDir / (std::string(j.name) + ".mid"));
        ASSERT_FALSE(fromWindow.empty());
        EXPECT_EQ(fromWindow, fromCli);
        EXPECT_TRUE(readWithMidicsv(windowDir / (std::string(j.name) + ".mid")).ok);
    }
}

// The marker file is named after the video until the user names it, as on the command line.
TEST_F(WindowRuns, AnUnnamedMarkerFileTakesTheVideosName) {
    TempDir dir;
    std::filesystem::copy_file(videos::shots(videos::kShots25), dir / "reel 7.v2.mp4");
    std::filesystem::create_directory(dir / "out");
    chooseVideo(q(dir / "reel 7.v2.mp4"));
    chooseFolder(q(dir / "out"));
    EXPECT_EQ(root.midiFileNameTextField->text(), "");
    EXPECT_EQ(root.midiFileNameTextField->placeholderText(), "reel 7.v2");
    press(root.runButton);
    ASSERT_EQ(finishRun(), ScanOutcome::Written) << console().toStdString();
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "reel 7.v2.mid"));
    EXPECT_EQ(root.midiFileNameTextField->text(), "reel 7.v2");
    // A name typed is the name.
    outcome.reset();
    root.midiFileNameTextField->clear();
    typeAtEnd(root.midiFileNameTextField, "cues");
    press(root.runButton);
    ASSERT_EQ(finishRun(), ScanOutcome::Written) << console().toStdString();
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "cues.mid"));
}

}  // namespace
}  // namespace kestrin::test
