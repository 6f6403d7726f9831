#pragma once

#include <memory>

#include <QObject>
#include <QString>

namespace kestrin {

class MainWindow;
class RootViewController;

// For scripts/screenshot.sh only. When KESTRIN_SCREENSHOT_VIDEO, KESTRIN_SCREENSHOT_FOLDER and
// KESTRIN_SCREENSHOT_READY are all set, the window does one whole job through its own controls
// as a person would (buttons pressed, panels answered, keys typed) and the core really runs it.
// Once the run has ended and the window has painted, the window's place on the screen is
// written to the READY file as WxH+X+Y, for the script to take its picture. With
// KESTRIN_SCREENSHOT_REVIEW set, the run detects shots and ends in the review of its cuts, and
// the picture is taken once the thumbnails are in, with a few hits and cues spotted; with KESTRIN_SCREENSHOT_TEMPO set too, after
// Find tempo has been pressed.
class ScreenshotRun : public QObject {
    Q_OBJECT
public:
    static std::unique_ptr<ScreenshotRun> fromEnvironment(MainWindow& window);

private:
    ScreenshotRun(MainWindow& window, QString video, QString folder, QString ready);
    void start();
    void fillInOnceMeasured();
    void reportWhenPainted();
    void reportWhenReviewed();
    void spotSome(RootViewController& root);

    MainWindow& window_;
    QString video_;
    QString folder_;
    QString ready_;
    bool review_ = false;
    bool tempo_ = false;
};

}  // namespace kestrin
