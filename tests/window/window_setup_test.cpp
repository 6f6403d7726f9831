// The window as it opens: its defaults, its look, the rate control, the tab order, the menus and
// the application's delegate.
#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "window/app_delegate.h"
#include "window/run_spinner.h"
#include "window/segmented_control.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

using WindowSetup = WindowTest;

// The fixture has already shown and activated the window, which the focus check at the end depends
// on: without an active window there is no focus widget.
TEST_F(WindowSetup, OpensIdleWithTheDefaults) {
    EXPECT_EQ(window.windowTitle(), "Kestrin");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QLineEdit* f = field(i);
        EXPECT_EQ(f->text(), "00:00:00:00");
        EXPECT_FALSE(isRed(f));
        EXPECT_DOUBLE_EQ(f->font().pointSizeF(), 14.0);
        EXPECT_EQ(f->font().letterSpacingType(), QFont::AbsoluteSpacing);
        EXPECT_DOUBLE_EQ(f->font().letterSpacing(), 1.0);
        // Monaco where it is installed, otherwise a face whose digits and colon share one width, so
        // the digits stand still as they push in from the right. (Fontconfig may answer
        // "monospace" with a face that does not call itself fixed-pitch.)
        const QFontMetricsF metrics(f->font());
        // The zero is the reference width, so it is left out of the list.
        for (const QChar c : QStringLiteral("123456789:")) {
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(QLatin1Char('0')))
                << QFontInfo(f->font()).family().toStdString() << " " << QString(c).toStdString();
        }
    }
    EXPECT_EQ(root.modeSensitivityTextField->text(), "10");
    EXPECT_TRUE(root.modeSensitivityTextField->isEnabled());
    EXPECT_EQ(console(), "");
    EXPECT_EQ(root.progressBar->minimum(), 0);
    EXPECT_EQ(root.progressBar->value(), 0);
    EXPECT_FALSE(root.abortButton->isEnabled());
    EXPECT_FALSE(root.runSpinner->isAnimating());
    // While idle, all the job's controls are open and only Abort is closed.
    for (QWidget* w : jobControls()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(control("compareFramesButton")->isChecked());
    EXPECT_FALSE(control("seekKeyframesButton")->isChecked());
    EXPECT_TRUE(root.controller().isTCvalid());
    EXPECT_EQ(root.controller().modeNumber(), 0);
    // The rate is compared with the control instead of a fixed row: what matters here is that the
    // two agree from the start, before any click has synchronised them.
    EXPECT_EQ(root.controller().rateRow(), static_cast<std::size_t>(root.timeBaseSegmentedControl->selectedSegment()));
    EXPECT_FALSE(root.controller().videoFile().has_value());
    EXPECT_EQ(QApplication::focusWidget(), root.selectVideoButton.data());
}

TEST_F(WindowSetup, TheControllersViewPaintsTheGrey) {
    const QColor grey = QColor::fromRgbF(0.65f, 0.65f, 0.65f);
    EXPECT_TRUE(root.autoFillBackground());
    EXPECT_EQ(root.palette().color(QPalette::Window), grey);
    // A corner of the margin, where no control draws over the background.
    const QImage painted = root.grab().toImage();
    // Both sides are reduced to eight bits a channel. The grey was made from fractions and holds a
    // finer value than a painted pixel can, so comparing the two QColor objects directly could
    // fail on the same visible colour.
    EXPECT_EQ(painted.pixelColor(3, painted.height() - 3).rgb(), grey.rgb());
}

TEST_F(WindowSetup, RateControlHasSixSegmentsAndAlwaysOneSelected) {
    SegmentedControl* rate = root.timeBaseSegmentedControl;
    const QStringList titles = {"30", "29.97", "29.97 DF", "25", "24", "23.976"};
    ASSERT_EQ(rate->segmentCount(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rate->segment(i)->text(), titles[i]);
    // The order jumps about to cover all six segments, and 1 comes twice in a row: pressing the
    // selected segment again must leave it selected, not switch it off.
    for (int i : {3, 5, 1, 1, 0, 2, 4}) {
        SCOPED_TRACE(i);
        press(rate->segment(i));
        int selected = 0;
        // Counts the checked segments one by one, since selectedSegment() alone would not reveal a
        // second one left checked.
        for (int s = 0; s < 6; ++s) selected += rate->segment(s)->isChecked();
        EXPECT_EQ(selected, 1);
        EXPECT_EQ(rate->selectedSegment(), i);
        EXPECT_EQ(root.controller().rateRow(), static_cast<std::size_t>(i));
    }
    // The arrow keys move the selection as clicks do.
    rate->segment(4)->setFocus();
    // The loop ended on segment 4, so one step to the right must reach 5, and the controller's row
    // and the keyboard focus must move along with it.
    QTest::keyClick(rate->segment(4), Qt::Key_Right);
    EXPECT_EQ(rate->selectedSegment(), 5);
    EXPECT_EQ(root.controller().rateRow(), 5u);
    EXPECT_EQ(QApplication::focusWidget(), rate->segment(5));
}

TEST_F(WindowSetup, TabFollowsTheJob) {
    root.selectVideoButton->setFocus();
    // The list begins and ends with the same button, so the walk also proves that the order closes
    // into a circle. Of the rate control only segment 0 appears, the selected one at the start. A
    // control added to the window needs its place here.
    const std::vector<QWidget*> expected = {
        root.selectVideoButton,       root.selectFolderButton,
        root.midiFileNameTextField,   root.findChild<QWidget*>("markerNamesComboBox"),
        control("csvCheckBox"),       control("edlCheckBox"),
        control("otioCheckBox"),      root.timeBaseSegmentedControl->segment(0),
        root.sessionStartTextField,   root.sessionClearButton,
        root.videoStartTextField,     root.videoClearButton,
        root.startTextField,          root.startClearButton,
        root.endTextField,            root.endClearButton,
        control("useLastTCCheckBox"), control("compareFramesButton"),  // no timecode in a file to use yet
        root.modeSensitivityTextField, root.runButton,  // Abort is disabled while idle
        control("reviewCheckBox"),    root.consoleOutput,
        control("clearConsoleButton"),
        control("guideButton"),       root.selectVideoButton,
    };
    // The walk follows the real focus and is compared only afterwards. One wrong stop therefore
    // doesn't steer the rest, and the messages show the whole order as it was found.
    std::vector<QWidget*> visited = {QApplication::focusWidget()};
    for (std::size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(visited[i], expected[i]) << "stop " << i << ": " << visited[i]->objectName().toStdString()
                                           << " instead of " << expected[i]->objectName().toStdString();
    }
    // The rate control keeps one stop, on whichever segment is selected.
    press(root.timeBaseSegmentedControl->segment(3));
    // The walk is picked up again at the stop before the rate control. One Tab must land on
    // segment 3, and the next must leave the control altogether, not go on to segment 4.
    control("otioCheckBox")->setFocus();
    QTest::keyClick(control("otioCheckBox"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), root.timeBaseSegmentedControl->segment(3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), root.sessionStartTextField.data());
}

TEST_F(WindowSetup, FitsASmallScreenAndGrowsOnALargeOne) {
    // 800 x 600 is the smallest screen the window is laid out for.
    const QSize least = window.minimumSizeHint();
    // The size is streamed into the message so that a failure tells how far the layout has
    // outgrown the screen.
    EXPECT_LE(least.width(), 800) << least.width();
    EXPECT_LE(least.height(), 600) << least.height();
    // All the room a large screen gives goes where it is useful: the console.
    window.resize(least);
    // Both sizes are taken at the smallest window, as the base for measuring the growth.
    const QSize consoleAtLeast = root.consoleOutput->size();
    const QSize fieldAtLeast = root.sessionStartTextField->size();
    window.resize(1900, 1150);
    // Lets pending layout work finish before the new sizes are read.
    QApplication::processEvents();
    // From at most 800 x 600 to 1900 x 1150 the window gains at least 1100 in width and 550 in
    // height. The console has to take more than 500 and 400 of that, while the timecode field
    // keeps its size exactly.
    EXPECT_GT(root.consoleOutput->width(), consoleAtLeast.width() + 500);
    EXPECT_GT(root.consoleOutput->height(), consoleAtLeast.height() + 400);
    EXPECT_EQ(root.sessionStartTextField->size(), fieldAtLeast);
}

TEST_F(WindowSetup, MenusHoldTheFileCommandsAndTheGuide) {
    std::vector<std::pair<QString, QStringList>> menus;
    for (QAction* top : window.menuBar()->actions()) {
        QStringList items;
        for (QAction* item : top->menu()->actions()) {
            if (!item->isSeparator()) items << item->text();
        }
        menus.emplace_back(top->text(), items);
    }
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].first, "&File");
    // Named as the buttons that do the same; a command that asks first ends in "…".
    EXPECT_EQ(menus[0].second, QStringList({root.selectVideoButton->text(), root.selectFolderButton->text(),
                                            QStringLiteral("Open Session…"), QStringLiteral("Compare with an earlier version…"), QStringLiteral("Conform a MIDI file…"),
                                            QStringLiteral("Export Spotting List…"),
                                            QStringLiteral("Reset to Defaults…"), QStringLiteral("&Quit")}));
    EXPECT_EQ(root.selectVideoButton->text(), QStringLiteral("Choose Video…"));
    EXPECT_EQ(root.selectFolderButton->text(), QStringLiteral("Choose Folder…"));
    // The product's icon, on the window and the application.
    EXPECT_FALSE(window.windowIcon().isNull());
    EXPECT_FALSE(window.windowIcon().pixmap(64, 64).isNull());
    EXPECT_EQ(menus[1].first, "&Help");
    EXPECT_EQ(menus[1].second, QStringList({QStringLiteral("Kestrin Guide")}));
    EXPECT_EQ(window.quitAction()->shortcut(), QKeySequence(QKeySequence::Quit));
}

// Uses no fixture, since the test has to decide itself when the window dies.
TEST(WindowShell, TheDelegateKnowsTheWindowWithoutOwningIt) {
    AppDelegate delegate;
    EXPECT_EQ(delegate.window(), nullptr);
    // Allocated on the heap so that it can be deleted while the delegate is still alive.
    auto* window = new MainWindow;
    delegate.setWindow(window);
    EXPECT_EQ(delegate.window(), window);
    delete window;
    // Nobody told the delegate about the deletion, yet it must answer null and not a pointer to
    // the destroyed window. Had the delegate owned the window, the delete above would have been
    // followed by a second one.
    EXPECT_EQ(delegate.window(), nullptr);
}

}  // namespace
}  // namespace kestrin::test
