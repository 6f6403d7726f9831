// What the window lets the user ask for follows the job's phase: Compare waits for a video
// being measured and then compares that one; a review's mode and threshold are the reviewed
// scan's, in the written file and in what the next session remembers.
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "controller/review.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"
#include "window/review_panel.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

using WindowPhases = WindowTest;

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

TEST_F(WindowPhases, CompareIsOffWhileAVideoIsMeasuredAndThenComparesThatVideo) {
    TempDir dir;
    chooseVideo(q(videos::reEdit(videos::kShotRemoved)));
    chooseFolder(q(dir.path()));
    typeAtEnd(root.midiFileNameTextField, "changes");
    typeAtEnd(root.videoStartTextField, "01000000");
    ASSERT_TRUE(window.compareAction()->isEnabled());

    // Another video dropped on the window: until it is measured, Compare is off and asks nothing.
    root.videoChosen(q(videos::reEdit(videos::kShotInserted)));
    ASSERT_TRUE(root.controller().isProbing());
    EXPECT_FALSE(window.compareAction()->isEnabled());
    EXPECT_FALSE(root.runButton->isEnabled());
    window.compareAction()->trigger();
    EXPECT_EQ(shownPanel(window), nullptr);
    EXPECT_FALSE(root.controller().isRunning());
    EXPECT_FALSE(console().contains("Earlier version:")) << console().toStdString();

    waitForProbe();
    ASSERT_TRUE(window.compareAction()->isEnabled());
    window.compareAction()->trigger();
    QFileDialog* panel = shownPanel(window);
    ASSERT_NE(panel, nullptr);
    answerPanel(panel, q(videos::conformOld()));
    EXPECT_FALSE(window.compareAction()->isEnabled());  // nor while it compares
    ASSERT_EQ(finishRun(), ScanOutcome::Written) << console().toStdString();
    EXPECT_TRUE(window.compareAction()->isEnabled());
    // The video chosen last is the new version: the shot inserted after shot 2, not the one removed.
    EXPECT_TRUE(console().contains("01:00:02:20  new, 1 s (new 70-95)\n")) << console().toStdString();
    const MidiReadback file = readWithMidicsv(dir / "changes.mid");
    ASSERT_TRUE(file.ok) << file.error;
    EXPECT_EQ(file.markerTicks,
              (std::vector<std::int64_t>{exactTick(3, 90000), exactTick(3, 90000 + 70), exactTick(3, 90000 + 95)}));
}

TEST_F(WindowPhases, DuringAReviewTheModeButtonsLeaveTheReviewedScanAlone) {
    TempDir dir;
    chooseVideo(q(videos::shots(videos::kShots25)));
    chooseFolder(q(dir.path()));
    typeAtEnd(root.midiFileNameTextField, "reel");
    press(control("detectShotsButton"));
    root.modeSensitivityTextField->selectAll();
    QTest::keyClicks(root.modeSensitivityTextField, QStringLiteral("20"));
    press(control("reviewCheckBox"));
    press(root.runButton);
    // The mode buttons work during a run, for the next one; the review undoes that.
    ASSERT_TRUE(root.controller().isRunning());
    press(control("seekKeyframesButton"));
    EXPECT_EQ(root.controller().mode(), ScanMode::SeekKeyFrames);
    ASSERT_TRUE(processEventsUntil([this] { return root.controller().review().has_value(); }));
    const CutList& cuts = root.controller().review()->cuts();
    ASSERT_EQ(cuts.threshold(), 20);
    EXPECT_EQ(RootViewController::settingsStore().value(QStringLiteral("job/mode")).toString(), QStringLiteral("shots"));
    const auto before = cuts.entries();

    for (const char* name : {"compareFramesButton", "seekKeyframesButton"}) {
        EXPECT_FALSE(control(name)->isEnabled()) << name;
        press(control(name));
        EXPECT_EQ(root.controller().mode(), ScanMode::DetectShots) << name;
        EXPECT_TRUE(control("detectShotsButton")->isChecked()) << name;
        EXPECT_EQ(root.modeSensitivityTextField->text(), "20") << name;
        EXPECT_TRUE(root.modeSensitivityTextField->isEnabled()) << name;
        EXPECT_EQ(cuts.threshold(), 20) << name;
        EXPECT_EQ(cuts.entries(), before) << name;
    }
    // Nor can another video, a reset or a comparison come between the review and its scan.
    EXPECT_FALSE(window.openVideoAction()->isEnabled());
    EXPECT_FALSE(window.resetAction()->isEnabled());
    EXPECT_FALSE(window.compareAction()->isEnabled());
    const auto other = videos::shots(videos::kShots2997);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(q(other))});
    QDragEnterEvent enter(root.rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&root, &enter);
    EXPECT_FALSE(enter.isAccepted());
    root.videoChosen(q(other));
    EXPECT_FALSE(root.controller().isProbing());
    EXPECT_EQ(root.controller().videoFile(), videos::shots(videos::kShots25));
    // The field is the reviewed threshold.
    root.modeSensitivityTextField->selectAll();
    QTest::keyClicks(root.modeSensitivityTextField, QStringLiteral("5"));
    ASSERT_EQ(cuts.threshold(), 5);
    std::vector<std::int64_t> ticks{0};
    for (const auto& e : cuts.entries()) {
        if (e.ticked) ticks.push_back(exactTick(3, e.frame));
    }
    ASSERT_GT(ticks.size(), 1u);

    press(root.reviewPanel()->writeButton());
    ASSERT_EQ(finishRun(), ScanOutcome::Written) << console().toStdString();
    const MidiReadback file = readWithMidicsv(dir / "reel.mid");
    ASSERT_TRUE(file.ok) << file.error;
    EXPECT_EQ(file.markerTicks, ticks);
    const QSettings settings = RootViewController::settingsStore();
    EXPECT_EQ(settings.value(QStringLiteral("job/mode")).toString(), QStringLiteral("shots"));
    EXPECT_EQ(settings.value(QStringLiteral("job/threshold")).toString(), QStringLiteral("5"));
    // The review over, the mode is the user's again.
    EXPECT_TRUE(control("compareFramesButton")->isEnabled());
    EXPECT_TRUE(window.openVideoAction()->isEnabled());
    EXPECT_TRUE(window.resetAction()->isEnabled());
}

}  // namespace
}  // namespace kestrin::test
