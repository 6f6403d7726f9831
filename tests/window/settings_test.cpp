// What one session leaves for the next, through the window's own controls: a window closed and
// a new one opened, as the next start of the program opens it; and the menu command that
// forgets it all.
#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QSpinBox>
#include <QTest>

#include "support/temp_dir.h"
#include "support/video_catalogue.h"
#include "window/review_panel.h"
#include "window/segmented_control.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

// Drives real main windows through their controls and checks what a later window takes over from
// an earlier one. The settings store is the state they share: the fixture empties it, a test
// changes one window and lets it go out of scope, and a new window built after that has to show
// the same choices or, after a reset, the defaults. Checks are made on both the widgets and the
// controller behind them. The last test stays within one window and looks at what a reset does
// while a video is chosen.
QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The lookup is by object name and type, and subclasses match too, so QAbstractButton finds a
// check box as well as a push button. When nothing matches, the result is null, and callers use it
// without a check, so a renamed widget stops the test with a crash rather than a failed
// expectation.
template <typename W>
W* child(RootViewController& root, const char* name) {
    return root.findChild<W*>(QString::fromLatin1(name));
}

// Holds no window of its own, so that each test decides when one is destroyed and the next is
// built.
class WindowSettings : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the store is emptied before any window of
    // the test body reads it. Without this, the values one test leaves behind would become the
    // starting point of the next.
    WindowSettings() { RootViewController::settingsStore().clear(); }
    // The confirmation Reset to Defaults shows, answered with the button titled `title`.
    static void answerConfirmation(MainWindow& window, const QString& title) {
        QMessageBox* ask = nullptr;
        // The box is polled for while events are processed, as it need not be up when the trigger
        // returns. An ASSERT that fails here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(processEventsUntil([&] {
            ask = window.findChild<QMessageBox*>(QStringLiteral("resetConfirmation"));
            return ask && ask->isVisible();
        }));
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : ask->buttons()) {
            // Button texts may carry the & that marks a shortcut letter, so "&Reset" is compared
            // as "Reset".
            if (b->text().remove('&') == title) chosen = b;
        }
        ASSERT_NE(chosen, nullptr) << title.toStdString();
        press(chosen);
        // Waits until the box no longer exists, not just until it is hidden: findChild also
        // returns hidden children, so a second question in the same window could otherwise pick up
        // the old box.
        ASSERT_TRUE(processEventsUntil([&] { return !window.findChild<QMessageBox*>(QStringLiteral("resetConfirmation")); }));
    }
};

TEST_F(WindowSettings, TheNextSessionStartsWhereThisOneLeftOff) {
    TempDir videos, markers;
    // The local `videos` and the namespace can share this line because a name before :: is looked
    // up only among namespaces, types and templates. The copy gives the video a folder of its own,
    // distinct from the marker folder, so the two remembered folders can be told apart below.
    std::filesystem::copy_file(videos::shots(videos::kShots25), videos / "reel2.mp4");
    {
        MainWindow first;
        first.show();
        RootViewController& root = *first.rootViewController();
        press(root.selectVideoButton);
        answerPanel(shownPanel(first), q(videos / "reel2.mp4"));
        // The probe sets the rate itself, so it has to be finished before a rate is pressed by
        // hand; otherwise its choice could land on top of the 24.
        EXPECT_TRUE(processEventsUntil([&] { return !root.controller().isProbing(); }));
        press(root.selectFolderButton);
        answerPanel(shownPanel(first), q(markers.path()));
        press(root.timeBaseSegmentedControl->segment(4));  // 24, after the probe chose 25
        typeAtEnd(root.sessionStartTextField, "00595800");
        root.sessionStartTextField->clearFocus();
        // One field serves a separate sensitivity for each mode. 17 is typed while the mode of an
        // empty store, comparing frames, is on, and 20 after the switch to shot detection, so the
        // order of these steps decides which mode gets which number. Selecting all first makes the
        // typing replace the old text.
        root.modeSensitivityTextField->selectAll();
        QTest::keyClicks(root.modeSensitivityTextField, QStringLiteral("17"));
        press(child<QAbstractButton>(root, "detectShotsButton"));
        root.modeSensitivityTextField->selectAll();
        QTest::keyClicks(root.modeSensitivityTextField, QStringLiteral("20"));
        press(child<QAbstractButton>(root, "reviewCheckBox"));
        press(child<QAbstractButton>(root, "edlCheckBox"));
        child<QComboBox>(root, "markerNamesComboBox")->setCurrentIndex(1);
        root.reviewPanel()->rowSizeControl()->segment(1)->click();  // large rows in the review
        first.resize(1100, 700);
        first.close();
    }
    MainWindow next;
    next.show();
    RootViewController& root = *next.rootViewController();
    const RootController& job = root.controller();
    // Control and job are checked separately: a restored segment alone would not show that the job
    // was given the rate too.
    EXPECT_EQ(root.timeBaseSegmentedControl->selectedSegment(), 4);
    EXPECT_EQ(job.rateRow(), 4u);
    EXPECT_EQ(root.sessionStartTextField->text(), "00:59:58:00");
    EXPECT_EQ(Timecode::tcToString(job.timecode(TimecodeField::SessionStart)).text, "00:59:58:00");
    EXPECT_EQ(job.mode(), ScanMode::DetectShots);
    EXPECT_EQ(root.modeSensitivityTextField->text(), "20");
    // The window came back in shot detection with 20; switching the mode has to bring out the
    // other kept number, 17.
    press(child<QAbstractButton>(root, "compareFramesButton"));
    EXPECT_EQ(root.modeSensitivityTextField->text(), "17");
    EXPECT_TRUE(job.reviewBeforeWriting());
    // Only the EDL box was pressed, so only the second of the three exports is on.
    EXPECT_EQ(job.exports(), (ExportChoice{false, true, false}));
    EXPECT_EQ(job.markerNames(), MarkerNames::Numbered);
    EXPECT_EQ(root.reviewPanel()->rowSize(), ReviewPanel::RowSize::Large);
    EXPECT_EQ(next.size(), QSize(1100, 700));
    // Nothing chosen yet, but the panels open where the last choices were made.
    EXPECT_FALSE(job.videoFile());
    press(root.selectVideoButton);
    QFileDialog* panel = shownPanel(next);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->directory().absolutePath(), q(videos.path()));
    EXPECT_TRUE(panel->nameFilters().front().startsWith(QStringLiteral("Video files (")));
    EXPECT_TRUE(panel->nameFilters().front().contains(QStringLiteral("*.mp4")));
    EXPECT_TRUE(panel->nameFilters().front().contains(QStringLiteral("*.mkv")));
    EXPECT_FALSE(panel->nameFilters().front().contains(QStringLiteral("*.png")));
    EXPECT_EQ(panel->nameFilters().back(), QStringLiteral("All files (*)"));
    // Dismissed without a choice, so that the folder panel is the next one shown.
    panel->reject();
    press(root.selectFolderButton);
    panel = shownPanel(next);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->directory().absolutePath(), q(markers.path()));
    panel->reject();
}

// The shot detector's shortest shot and its transition markers: shown with its mode only, handed
// to the job, kept for the next session and forgotten by a reset.
TEST_F(WindowSettings, ShortestShotAndTransitionMarkers) {
    {
        MainWindow first;
        first.show();
        RootViewController& root = *first.rootViewController();
        auto* minShot = child<QSpinBox>(root, "minShotSpinBox");
        auto* transitions = child<QCheckBox>(root, "markTransitionsCheckBox");
        EXPECT_FALSE(minShot->isVisible());
        EXPECT_FALSE(transitions->isVisible());
        press(child<QAbstractButton>(root, "detectShotsButton"));
        // isVisible is true only if every parent is shown as well, so this relies on the show()
        // above. The later windows of this test are never shown, and only values are read from
        // them.
        EXPECT_TRUE(minShot->isVisible());
        EXPECT_TRUE(transitions->isVisible());
        EXPECT_EQ(minShot->value(), ShotSettings{}.minShotFrames);
        EXPECT_EQ(root.controller().minShotFrames(), ShotSettings{}.minShotFrames);
        EXPECT_FALSE(root.controller().markTransitions());
        // 5 must differ from the default minShotFrames, or the checks in the next window would
        // pass with nothing kept.
        minShot->setValue(5);
        press(transitions);
        EXPECT_EQ(root.controller().minShotFrames(), 5);
        EXPECT_TRUE(root.controller().markTransitions());
        first.close();
    }
    {
        MainWindow next;
        RootViewController& root = *next.rootViewController();
        EXPECT_EQ(child<QSpinBox>(root, "minShotSpinBox")->value(), 5);
        EXPECT_TRUE(child<QCheckBox>(root, "markTransitionsCheckBox")->isChecked());
        EXPECT_EQ(root.controller().minShotFrames(), 5);
        EXPECT_TRUE(root.controller().markTransitions());
        next.resetAction()->trigger();
        answerConfirmation(next, QStringLiteral("Reset"));
        EXPECT_EQ(root.controller().minShotFrames(), ShotSettings{}.minShotFrames);
        EXPECT_FALSE(root.controller().markTransitions());
    }
    // The checks above read the window that was reset; a third window shows that the reset reached
    // the store as well.
    MainWindow last;
    RootViewController& root = *last.rootViewController();
    EXPECT_EQ(child<QSpinBox>(root, "minShotSpinBox")->value(), ShotSettings{}.minShotFrames);
    EXPECT_FALSE(child<QCheckBox>(root, "markTransitionsCheckBox")->isChecked());
}

TEST_F(WindowSettings, ResetToDefaultsForgetsEverything) {
    {
        MainWindow first;
        first.show();
        RootViewController& root = *first.rootViewController();
        press(root.timeBaseSegmentedControl->segment(3));
        press(child<QAbstractButton>(root, "seekKeyframesButton"));
        press(child<QAbstractButton>(root, "csvCheckBox"));
        // Gives the reset something to bring back to 00:00:00:00; the field is not read before
        // then.
        typeAtEnd(root.sessionStartTextField, "100");
        root.sessionStartTextField->clearFocus();
        // Asked first: Cancel keeps everything.
        first.resetAction()->trigger();
        answerConfirmation(first, QStringLiteral("Cancel"));
        EXPECT_EQ(root.timeBaseSegmentedControl->selectedSegment(), 3);
        EXPECT_TRUE(child<QCheckBox>(root, "csvCheckBox")->isChecked());
        first.resetAction()->trigger();
        answerConfirmation(first, QStringLiteral("Reset"));
        // The window shows the defaults at once.
        EXPECT_EQ(root.timeBaseSegmentedControl->selectedSegment(), 0);
        EXPECT_EQ(root.sessionStartTextField->text(), "00:00:00:00");
        EXPECT_EQ(root.controller().mode(), ScanMode::CompareFrames);
        EXPECT_EQ(root.controller().exports(), ExportChoice{});
        EXPECT_FALSE(child<QCheckBox>(root, "csvCheckBox")->isChecked());
    }
    // Built from what the first window left in the store, so a reset that changed only the visible
    // controls would fail here.
    MainWindow next;
    RootViewController& root = *next.rootViewController();
    EXPECT_EQ(root.timeBaseSegmentedControl->selectedSegment(), 0);
    EXPECT_EQ(root.sessionStartTextField->text(), "00:00:00:00");
    EXPECT_EQ(root.controller().mode(), ScanMode::CompareFrames);
    EXPECT_EQ(root.modeSensitivityTextField->text(), "10");
    EXPECT_FALSE(root.controller().reviewBeforeWriting());
    EXPECT_EQ(root.controller().exports(), ExportChoice{});
}

// With a 23.976 video chosen the defaults keep its rate, and its end stays the label it was.
TEST_F(WindowSettings, ResetToDefaultsKeepsTheChosenVideosRate) {
    MainWindow window;
    window.show();
    RootViewController& root = *window.rootViewController();
    press(root.selectVideoButton);
    answerPanel(shownPanel(window), q(videos::shots(videos::kShotVideos[2])));
    ASSERT_TRUE(processEventsUntil([&] { return !root.controller().isProbing(); }));
    // An ASSERT because the rest of the test means nothing unless the probe has already put the
    // rate on the video's row.
    ASSERT_EQ(root.controller().rateRow(), videos::kShotVideos[2].row);
    // Taken before the rate is changed, so the comparison at the end is with the label the probe
    // led to.
    const QString end = root.endTextField->text();
    // A rate chosen by hand, which the reset has to give up for the video's own row and not for
    // row 0, the default when no video is chosen.
    press(root.timeBaseSegmentedControl->segment(3));
    window.resetAction()->trigger();
    answerConfirmation(window, QStringLiteral("Reset"));
    EXPECT_EQ(root.controller().rateRow(), videos::kShotVideos[2].row);
    EXPECT_EQ(static_cast<std::size_t>(root.timeBaseSegmentedControl->selectedSegment()), videos::kShotVideos[2].row);
    EXPECT_EQ(root.endTextField->text(), end);
    EXPECT_FALSE(isRed(root.endTextField));
}

}  // namespace
}  // namespace kestrin::test
