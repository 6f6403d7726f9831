#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <vector>

#include <QString>

#include "window/main_window.h"
#include "window/root_view_controller.h"

class QAbstractButton;
class QFileDialog;
class QLineEdit;

// Failures print texts as texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kestrin::test {

// Presses a button with the mouse, as a person would; a disabled button ignores it.
void press(QAbstractButton* button);
// Keys typed one after another with the insertion point at the end of the field.
void typeAtEnd(QLineEdit* field, const QString& keys);
// The whole text selected and replaced by pasting `text` from the clipboard.
void pasteOver(QLineEdit* field, const QString& text);
bool isRed(const QLineEdit* field);
// Runs the event loop until `done` holds; gives up (returning false) only if the window hangs.
bool processEventsUntil(const std::function<bool()>& done);

// The open panel on screen, if there is exactly one.
QFileDialog* shownPanel(const MainWindow& window);
// Answers a panel with `path` and its Select button.
void answerPanel(QFileDialog* panel, const QString& path);

// A freshly opened window, shown and active, as every start of the application has it.
class WindowTest : public ::testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    QAbstractButton* control(const char* name) const;  // a control without a reference
    std::vector<QWidget*> jobControls() const;         // the fourteen, in their order
    QLineEdit* field(int index) const;                 // session, video, start, end
    QString console() const;

    void selectRate(const QString& title);
    void chooseVideo(const QString& path);   // through the button and its panel; waits for the probe
    void waitForProbe();
    void chooseFolder(const QString& path);  // through the button and its panel
    // Waits until the run's completion has returned the window to idle.
    ScanOutcome finishRun();
    // A whole run of `video` into `folder` as reel.mid with the review ticked, until the review
    // opens (or the run ends without one, which fails the test).
    void runWithReviewInto(const QString& video, const QString& folder);

    MainWindow window;
    RootViewController& root;
    std::optional<ScanOutcome> outcome;
};

}  // namespace kestrin::test
