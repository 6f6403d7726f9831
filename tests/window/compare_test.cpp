// File > Compare with an earlier version…: the chosen video is the new version, the panel takes
// the old one, the comparison runs in the background with the run's controls off, and the
// change list comes to the console and the files to the folder.
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "controller/messages.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

using WindowCompare = WindowTest;

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

TEST_F(WindowCompare, TheMenuComparesTheChosenVideoWithAnEarlierOne) {
    TempDir dir;
    chooseVideo(q(videos::reEdit(videos::kShotRemoved)));
    chooseFolder(q(dir.path()));
    typeAtEnd(root.midiFileNameTextField, "changes");
    typeAtEnd(root.videoStartTextField, "01000000");

    ASSERT_TRUE(window.compareAction()->isEnabled());
    EXPECT_EQ(window.compareAction()->text(), QStringLiteral("Compare with an earlier version…"));
    window.compareAction()->trigger();
    QFileDialog* panel = shownPanel(window);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Select the earlier version..."));
    EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
    answerPanel(panel, q(videos::conformOld()));
    // In the background: the main thread is free, the job's controls are off until it ends.
    ASSERT_TRUE(root.controller().isRunning()) << console().toStdString();
    EXPECT_FALSE(root.runButton->isEnabled());
    EXPECT_TRUE(root.abortButton->isEnabled());
    ASSERT_EQ(finishRun(), ScanOutcome::Written) << console().toStdString();
    for (QWidget* w : jobControls()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    const std::string text = console().toStdString();
    EXPECT_NE(text.find("01:00:04:05  shot 4 removed, 1 s (old 105-130)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("01:00:04:05  shot 5 kept, -25 (old 130-160, new 105-135)\n"), std::string::npos) << text;
    EXPECT_NE(text.find(msg::kCompareSuccess), std::string::npos) << text;
    EXPECT_EQ(root.progressTextField->text(), "1");
    const MidiReadback file = readWithMidicsv(dir / "changes.mid");
    ASSERT_TRUE(file.ok) << file.error;
    // The session starts at 00:00:00:00, an hour before the video.
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{exactTick(3, 90000), exactTick(3, 90000 + 105)}));
    EXPECT_TRUE(std::filesystem::exists(dir / "changes.csv"));

    // A cancelled panel compares nothing.
    window.compareAction()->trigger();
    panel = shownPanel(window);
    ASSERT_NE(panel, nullptr);
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(root.controller().isRunning());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
}  // namespace kestrin::test
