// The mode buttons, the guide sheet, the open panels, dropping a video onto the window and naming
// one on the command line.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QScreen>
#include <QHeaderView>
#include <QTextBrowser>
#include <QToolButton>

#include "support/temp_dir.h"
#include "support/video_catalogue.h"
#include "window/application_main.h"
#include "window/guide_sheet.h"
#include "window/segmented_control.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

using WindowControls = WindowTest;

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

TEST_F(WindowControls, ModeButtonsSwitchTheScanAndTheSensitivityField) {
    QAbstractButton* compare = control("compareFramesButton");
    QAbstractButton* seek = control("seekKeyframesButton");
    ASSERT_EQ(compare->text(), "compare frames");
    ASSERT_EQ(seek->text(), "seek keyframes");
    // The second round presses a button that is already checked. A plain toggle would uncheck it
    // there and leave neither mode chosen, so both rounds expect the same state.
    for (int round = 0; round < 2; ++round) {  // pressing the same button again changes nothing
        press(seek);
        EXPECT_EQ(root.controller().modeNumber(), 1);
        EXPECT_FALSE(root.modeSensitivityTextField->isEnabled());
        EXPECT_TRUE(seek->isChecked());
        EXPECT_FALSE(compare->isChecked());
    }
    press(compare);
    EXPECT_EQ(root.controller().modeNumber(), 0);
    EXPECT_TRUE(root.modeSensitivityTextField->isEnabled());
    EXPECT_TRUE(compare->isChecked());
}

TEST_F(WindowControls, GuideSheetOpensOverTheWindowAndDoneClosesIt) {
    GuideSheet* sheet = root.guideSheet;
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->isVisible());
    // The text is read while the sheet is still hidden, so the guide must be filled in before it
    // is first opened.
    const QString guide = sheet->findChild<QTextBrowser*>()->toPlainText();
    for (const char* topic : {"Choose Video", "Session start", "import the marker file", "compare frames",
                              "seek keyframes", "Sensitivity", "Clear Console", "Scan to the end of the video",
                              "detect shots", "Ignore", "Threshold", "Reviewing the cuts", "Rows", "EDL", "OTIO",
                              "Comparing two versions", "Reset to Defaults", "Keys", "Ctrl+R", "Export Spotting List", "Open Session"}) {
        EXPECT_TRUE(guide.contains(QString::fromLatin1(topic))) << topic;
    }
    // From the guide button, closed with Done; from the Help menu, closed with Escape, which
    // ends the sheet through Done as well.
    const std::function<void()> openers[] = {[&] { press(control("guideButton")); },
                                             [&] { window.guideAction()->trigger(); }};
    // Openers and closers are paired by index: round 0 is the guide button with Done, round 1 the
    // menu command with Escape.
    const std::function<void()> closers[] = {[&] { press(root.guideDoneButton); },
                                             [&] { QTest::keyClick(sheet, Qt::Key_Escape); }};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        openers[i]();
        // Opening is waited for, while closing is checked straight after the key or click: the
        // sheet must be hidden by the time the closer returns.
        ASSERT_TRUE(processEventsUntil([&] { return sheet->isVisible(); }));
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->parentWidget()->window(), &window);
        EXPECT_EQ(QApplication::activeModalWidget(), sheet);
        EXPECT_TRUE(sheet->windowFlags().testFlag(Qt::Sheet));
        closers[i]();
        EXPECT_FALSE(sheet->isVisible());
        // 1 is QDialog::Accepted. Escape on a plain QDialog rejects it and leaves 0, so this value
        // tells the two ways of closing apart in round 1.
        EXPECT_EQ(sheet->result(), 1);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // The window is as it was before the sheet.
    EXPECT_EQ(console(), "");
    EXPECT_TRUE(root.runButton->isEnabled());
}

// One table drives the four ways to a panel. Both folder entries share a title and a console line
// and differ in offersNewFolder: the menu command's panel can create a folder, the button's
// cannot.
TEST_F(WindowControls, PanelsAreFreeStandingAndOnlySelectActs) {
    TempDir dir;
    const QString video = q(videos::shots(videos::kShots25));
    const struct {
        const char* what;
        std::function<void()> open;
        QString title;
        bool folder;
        bool offersNewFolder;
        QString chosen;
        QString consoleLine;
    } cases[] = {
        {"video button", [&] { press(root.selectVideoButton); }, "Select video file...", false, false, video,
         "Video File Path:file://" + video + "\n"},
        {"Open Video menu command", [&] { window.openVideoAction()->trigger(); }, "Select video file...", false, false,
         video, "Video File Path:file://" + video + "\n"},
        {"folder button", [&] { press(root.selectFolderButton); }, "Select destination folder...", true, false,
         q(dir.path()), ".mid File Destination:file://" + q(dir.path()) + "/\n"},
        {"Select Destination Folder menu command", [&] { window.selectFolderAction()->trigger(); },
         "Select destination folder...", true, true, q(dir.path()),
         ".mid File Destination:file://" + q(dir.path()) + "/\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty console, because the cancelled pass expects no text and
        // the answered pass expects its line at the very start.
        press(control("clearConsoleButton"));
        // Cancelling comes first: an answered panel writes to the console, which would break the
        // check for an empty one.
        for (bool answer : {false, true}) {
            c.open();
            QFileDialog* panel = shownPanel(window);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->windowTitle(), c.title);
            EXPECT_EQ(panel->labelText(QFileDialog::Accept), "Select");
            // The panel must not block the window, so the test can go on driving both from the
            // same thread without a nested modal loop.
            EXPECT_EQ(panel->windowModality(), Qt::NonModal);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_EQ(panel->fileMode(), c.folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
            // Video files first, and still any file at all.
            if (c.folder) {
                EXPECT_TRUE(panel->nameFilters().isEmpty() || panel->nameFilters() == QStringList("All Files (*)"));
            } else {
                ASSERT_EQ(panel->nameFilters().size(), 2);
                EXPECT_TRUE(panel->nameFilters().front().startsWith(QStringLiteral("Video files (*.mp4")));
                EXPECT_EQ(panel->nameFilters().back(), QStringLiteral("All files (*)"));
            }
            EXPECT_EQ(!panel->testOption(QFileDialog::ReadOnly), c.offersNewFolder);
            // Room for long names: a wide panel whose name column takes the room the others leave.
            EXPECT_GE(panel->width(), std::min(760, panel->screen()->availableGeometry().width() * 85 / 100));
            // treeView and newFolderButton are the object names inside Qt's own file dialog. A
            // native platform dialog has no such child widgets, so these lookups need the Qt one.
            auto* list = panel->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->header()->sectionResizeMode(0), QHeaderView::Stretch);
            auto* newFolder = panel->findChild<QToolButton*>(QStringLiteral("newFolderButton"));
            ASSERT_NE(newFolder, nullptr);
            // The panel decides on its New Folder button when it enters a folder.
            panel->setDirectory(q(dir.path()));
            EXPECT_EQ(newFolder->isEnabled(), c.offersNewFolder);
            if (!answer) {
                QTest::keyClick(panel, Qt::Key_Escape);  // cancelled: nothing happens
                EXPECT_FALSE(panel->isVisible());
                EXPECT_EQ(console(), "");
                continue;
            }
            answerPanel(panel, c.chosen);
            // Only the beginning is compared, since a chosen video adds its measured frame
            // duration, rate and length after the path line.
            EXPECT_EQ(console().left(static_cast<int>(c.consoleLine.size())), c.consoleLine);
            waitForProbe();  // the buttons are off while a chosen video is measured
        }
    }
    // The video came from the first two cases and the folder from the last two, so this also shows
    // that choosing a folder leaves the video in place.
    EXPECT_EQ(root.controller().videoFile(), std::filesystem::path(video.toStdString()));
    EXPECT_EQ(root.controller().folder(), dir.path());
    // The window shows what was chosen.
    EXPECT_EQ(root.findChild<QLineEdit*>("videoPathField")->text(), video);
    EXPECT_EQ(root.findChild<QLineEdit*>("folderPathField")->text(), q(dir.path()));
}

TEST_F(WindowControls, DroppingAVideoChoosesItAsThePanelWould) {
    TempDir dir;
    const QString video = q(videos::shots(videos::kShots25));
    // Plays a drop as Qt delivers it: the enter event first, and the drop only if the enter was
    // accepted. False therefore means refused at either step. sendEvent is synchronous, so the
    // mime data on the stack outlives both events.
    auto drag = [&](const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        const QPoint over = root.rect().center();
        QDragEnterEvent enter(over, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&root, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(QPointF(over), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&root, &drop);
        return drop.isAccepted();
    };
    EXPECT_TRUE(root.acceptDrops());
    // Over a field the drop still reaches the window, not the field's text.
    for (QWidget* w : jobControls()) {
        if (qobject_cast<QLineEdit*>(w)) {
            EXPECT_FALSE(w->acceptDrops()) << w->objectName().toStdString();
        }
    }
    // A folder is taken at the drop without a look at the disk (on the main thread that could
    // wait for ever); found to be a folder off it, it chooses nothing and says nothing.
    EXPECT_TRUE(drag({QUrl::fromLocalFile(q(dir.path()))}));
    // There is no event to wait for when nothing should happen, so the check off the main thread
    // is given a fixed 200 ms before the state is read.
    QTest::qWait(200);
    EXPECT_FALSE(root.controller().isProbing());
    EXPECT_FALSE(root.controller().videoFile().has_value());
    EXPECT_FALSE(drag({QUrl("https://example.com/reel1.mp4")}));
    // Two files are refused even when both are the same video: the count decides, not whether they
    // differ.
    EXPECT_FALSE(drag({QUrl::fromLocalFile(video), QUrl::fromLocalFile(video)}));
    EXPECT_EQ(console(), "");
    // The time base is moved to segment 0 first, so that segment 3 further down must have been set
    // by measuring the 25 fps video.
    root.timeBaseSegmentedControl->segment(0)->click();
    ASSERT_TRUE(drag({QUrl::fromLocalFile(video)}));
    // An accepted drop does not set the video at once. The test waits for the path first and for
    // the measuring second; the other way round it could find no probe running yet and go on too
    // early.
    ASSERT_TRUE(processEventsUntil([&] { return root.controller().videoFile().has_value(); }));
    waitForProbe();
    // 12800 / 512 gives the 25 frames a second, and 00:00:03:15 is 3 × 25 + 15 = 90 frames.
    EXPECT_EQ(console(), "Video File Path:file://" + video +
                             "\nframe duration: 512 / 12800\nframe rate: 25.000000\napprox. video length: 00:00:03:15\n");
    EXPECT_EQ(root.timeBaseSegmentedControl->selectedSegment(), 3);
    EXPECT_EQ(root.controller().videoFile(), std::filesystem::path(video.toStdString()));
    EXPECT_EQ(root.findChild<QLineEdit*>("videoPathField")->text(), video);
}

// A desktop's "Open With" starts the program with the file as its one argument, often relative
// to the folder it starts in.
TEST_F(WindowControls, AVideoNamedOnTheCommandLineIsChosenAsADropIs) {
    const std::filesystem::path video = videos::shots(videos::kShots25);
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back at the end. The loop uses
    // EXPECT checks, which do not leave the test early, and so the restoring line is still reached
    // after a failure.
    ASSERT_TRUE(QDir::setCurrent(q(video.parent_path())));
    struct Case {
        QStringList arguments;
        bool chosen;
    };
    // The first entry is the program's own name and chooses nothing. The last case shows that
    // whatever follows the first argument is left alone.
    const Case cases[] = {
        {{"kestrin"}, false},
        {{"kestrin", q(video.filename())}, true},
        {{"kestrin", q(video), "--ignored", "other.mp4"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // A new window for each case keeps a video chosen in one from passing for the choice of
        // the next.
        MainWindow fresh;
        chooseVideoFromArguments(*fresh.rootViewController(), c.arguments);
        const RootController& job = fresh.rootViewController()->controller();
        EXPECT_TRUE(processEventsUntil([&] { return !job.isProbing(); }));
        EXPECT_EQ(job.videoFile().has_value(), c.chosen);
        if (c.chosen) {
            // The bare file name must end up as the same path as the full one, not as the relative
            // text that was passed in.
            EXPECT_EQ(job.videoFile(), video);
        }
        EXPECT_EQ(fresh.rootViewController()->findChild<QLineEdit*>("videoPathField")->text(),
                  c.chosen ? q(video) : QString());
    }
    QDir::setCurrent(previous);
}

}  // namespace
}  // namespace kestrin::test
