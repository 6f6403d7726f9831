/*
 * Drives a real main window through mouse clicks, key presses and the clipboard, so that tests go
 * through the same widgets as a person. The free functions act on single widgets, and the fixture
 * chains them into jobs: choose a video, wait for its probe, choose a folder, start a run. Waiting
 * is done by running the event loop until a condition holds. The end of a run reaches the tests
 * through the stored outcome, which a signal handler sets.
 */
#include "window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "window/segmented_control.h"

namespace kestrin::test {

void press(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void typeAtEnd(QLineEdit* field, const QString& keys) {
    field->setFocus();
    // Moves the cursor without selecting, which also drops a selection, so the keys append instead
    // of replacing text.
    field->end(false);
    QTest::keyClicks(field, keys);
}

void pasteOver(QLineEdit* field, const QString& text) {
    field->setFocus();
    QApplication::clipboard()->setText(text);
    QTest::keySequence(field, QKeySequence::SelectAll);
    QTest::keySequence(field, QKeySequence::Paste);
}

bool isRed(const QLineEdit* field) { return field->palette().color(QPalette::Text) == QColor(Qt::red); }

bool processEventsUntil(const std::function<bool()>& done) {
    // The limit is in milliseconds, two minutes; the wait ends as soon as the condition holds.
    return QTest::qWaitFor(done, 120'000);
}

QFileDialog* shownPanel(const MainWindow& window) {
    QFileDialog* found = nullptr;
    int shown = 0;
    for (QFileDialog* panel : window.findChildren<QFileDialog*>()) {
        if (panel->isVisible()) {
            found = panel;
            ++shown;
        }
    }
    // With two visible panels the choice would be a guess, so the result is null, as with none,
    // and answerPanel then fails the test.
    return shown == 1 ? found : nullptr;
}

void answerPanel(QFileDialog* panel, const QString& path) {
    ASSERT_NE(panel, nullptr);
    panel->selectFile(path);
    auto* buttons = panel->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* select = nullptr;
    for (QAbstractButton* b : buttons->buttons()) {
        if (b->text() == QStringLiteral("Select")) select = qobject_cast<QPushButton*>(b);
    }
    ASSERT_NE(select, nullptr);
    press(select);
}

// The reference needs a constructed window, so window must stay declared before root in the class.
WindowTest::WindowTest() : root(*window.rootViewController()) {
    QObject::connect(&root, &RootViewController::runEnded, &root, [this](ScanOutcome o) { outcome = o; });
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

WindowTest::~WindowTest() {
    // A test that failed mid-run leaves no scan behind it.
    if (root.controller().isRunning()) {
        root.abortPressed();
        // Waits here in the body because the members, which the run's signal handler writes to,
        // are destroyed right after it.
        processEventsUntil([this] { return !root.controller().isRunning(); });
    }
}

QAbstractButton* WindowTest::control(const char* name) const {
    return root.findChild<QAbstractButton*>(QString::fromLatin1(name));
}

std::vector<QWidget*> WindowTest::jobControls() const {
    return {root.selectVideoButton,  root.selectFolderButton,  root.midiFileNameTextField, root.timeBaseSegmentedControl,
            root.sessionStartTextField, root.videoStartTextField, root.startTextField,     root.endTextField,
            root.sessionClearButton, root.videoClearButton,    root.startClearButton,      root.endClearButton,
            root.modeSensitivityTextField, root.runButton};
}

QLineEdit* WindowTest::field(int index) const {
    // The index must be 0 to 3; 2, for example, gives the start field.
    QLineEdit* fields[] = {root.sessionStartTextField, root.videoStartTextField, root.startTextField, root.endTextField};
    return fields[index];
}

QString WindowTest::console() const { return root.consoleOutput->toPlainText(); }

void WindowTest::selectRate(const QString& title) {
    SegmentedControl* rate = root.timeBaseSegmentedControl;
    for (int i = 0; i < rate->segmentCount(); ++i) {
        // The whole title must match, so "29.97" does not pick "29.97 DF".
        if (rate->segment(i)->text() == title) return press(rate->segment(i));
    }
    ADD_FAILURE() << "no rate segment " << title.toStdString();
}

void WindowTest::chooseVideo(const QString& path) {
    press(root.selectVideoButton);
    answerPanel(shownPanel(window), path);
    waitForProbe();
}

void WindowTest::waitForProbe() {
    EXPECT_TRUE(processEventsUntil([this] { return !root.controller().isProbing(); })) << "the probe never ended";
}

void WindowTest::chooseFolder(const QString& path) {
    press(root.selectFolderButton);
    answerPanel(shownPanel(window), path);
}

void WindowTest::runWithReviewInto(const QString& video, const QString& folder) {
    chooseVideo(video);
    chooseFolder(folder);
    typeAtEnd(root.midiFileNameTextField, QStringLiteral("reel"));
    press(control("reviewCheckBox"));
    press(root.runButton);
    // Also stops on an outcome, so a run that ends without a review doesn't use up the time limit;
    // the next assertion tells the two apart.
    ASSERT_TRUE(processEventsUntil([this] { return root.controller().review().has_value() || outcome; }))
        << console().toStdString();
    ASSERT_TRUE(root.controller().review().has_value()) << console().toStdString();
}

ScanOutcome WindowTest::finishRun() {
    // An outcome left from an earlier run would end this wait at once, so a test must reset it
    // before running again.
    EXPECT_TRUE(processEventsUntil([this] { return outcome.has_value(); })) << "the run never ended";
    return outcome.value_or(ScanOutcome::Failed);
}

}  // namespace kestrin::test
