// The review as the window's workspace: what fits on a laptop's screen and a large one, the setup
// folded into a line, the preview following the cut through every edit, the keys after a click
// on a button, the count of ticked cuts, and the exports chosen while the cuts are reviewed.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include "controller/review.h"
#include "support/shell.h"
#include "support/temp_dir.h"
#include "support/video_catalogue.h"
#include "window/preview_view.h"
#include "window/review_panel.h"
#include "window/segmented_control.h"
#include "window/signal_strip.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

class WindowWorkspace : public WindowTest {
protected:
    void openReview(const std::filesystem::path& video, const TempDir& dir) {
        runWithReviewInto(q(video), q(dir.path()));
        // The offscreen platform gives the activation back to no one when a file panel closes;
        // a desktop gives it to the window.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QApplication::processEvents();
    }
    ReviewPanel& panel() { return *root.reviewPanel(); }
    QTableWidget* table() { return panel().cutTable(); }
    const CutList& cuts() { return root.controller().review()->cuts(); }
    // The rows whose every cell lies wholly inside the list's viewport.
    int wholeRows() {
        const QRect inside = table()->viewport()->rect();
        int whole = 0;
        for (int row = 0; row < table()->rowCount(); ++row) {
            bool all = true;
            for (int c = 0; c < ReviewPanel::kColumns; ++c) all = all && inside.contains(table()->visualRect(table()->model()->index(row, c)));
            whole += all;
        }
        return whole;
    }
    // The frame the preview is showing, by the label under it (video frames).
    QString previewLabel() { return panel().findChild<QLabel*>(QStringLiteral("shownFrameLabel"))->text(); }
    std::int64_t selectedCutFrame() { return cuts().entries()[static_cast<std::size_t>(panel().currentCut())].frame; }
    void keyToFocus(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
};

TEST_F(WindowWorkspace, ALaptopScreenShowsEightWholeRowsAndALargeOneABigPreview) {
    TempDir dir;
    openReview(videos::twelveShots(), dir);
    window.resize(1366, 768);
    QApplication::processEvents();
    ASSERT_GE(table()->rowCount(), 10);
    // The open review asks no more room than a small laptop's screen has.
    EXPECT_LE(window.minimumSizeHint().width(), 1024);
    EXPECT_LE(window.minimumSizeHint().height(), 700);
    // The setup is folded into its one line; the review spans the width.
    EXPECT_TRUE(root.setupSummary()->isVisible());
    EXPECT_FALSE(root.selectVideoButton->isVisible());
    EXPECT_LE(window.width(), 1366);
    EXPECT_LE(window.height(), 768);
    EXPECT_GE(panel().strip()->width(), 1366 - 80);
    EXPECT_GE(wholeRows(), 8);
    // Both pictures of a row at their full size, none cut off by a column.
    EXPECT_FALSE(table()->horizontalScrollBar()->isVisible());
    for (int c : {ReviewPanel::Before, ReviewPanel::After}) {
        EXPECT_GE(table()->columnWidth(c), table()->iconSize().width()) << c;
        EXPECT_LE(table()->columnViewportPosition(c) + table()->columnWidth(c), table()->viewport()->width()) << c;
    }
    // Large rows: the thumbnails grow with them and still fit their columns.
    press(panel().rowSizeControl()->segment(1));
    EXPECT_EQ(table()->iconSize(), QSize(ReviewPanel::kThumbWidth, ReviewPanel::kThumbHeight));
    EXPECT_GE(table()->rowHeight(0), ReviewPanel::kThumbHeight);
    for (int c : {ReviewPanel::Before, ReviewPanel::After}) {
        EXPECT_LE(table()->columnViewportPosition(c) + table()->columnWidth(c), table()->viewport()->width()) << c;
    }

    window.resize(1920, 1080);
    QApplication::processEvents();
    EXPECT_GE(panel().preview()->width(), 480);
    ASSERT_TRUE(processEventsUntil([&] { return !panel().preview()->picture().isNull(); }));
    EXPECT_GE(panel().preview()->pictureRect().width(), 480);

    // The summary opens the setup again and folds it.
    press(root.setupSummary());
    EXPECT_TRUE(root.selectVideoButton->isVisible());
    press(root.setupSummary());
    EXPECT_FALSE(root.selectVideoButton->isVisible());
}

TEST_F(WindowWorkspace, ThePreviewFollowsTheSelectedCutThroughEveryEdit) {
    TempDir dir;
    openReview(videos::twelveShots(), dir);
    table()->setCurrentCell(3, 1);
    const std::int64_t third = selectedCutFrame();
    ASSERT_EQ(panel().shownFrame(), third);

    press(panel().laterButton());
    EXPECT_EQ(selectedCutFrame(), third + 1);
    EXPECT_EQ(panel().shownFrame(), third + 1);
    EXPECT_TRUE(previewLabel().startsWith(QStringLiteral("Frame %1 ").arg(third + 1))) << previewLabel().toStdString();
    keyToFocus(Qt::Key_Minus);
    EXPECT_EQ(panel().shownFrame(), third);

    // Deleted: the next cut takes its row and the preview.
    const std::int64_t next = cuts().entries()[4].frame;
    press(panel().removeButton());
    EXPECT_EQ(panel().currentCut(), 3);
    EXPECT_EQ(selectedCutFrame(), next);
    EXPECT_EQ(panel().shownFrame(), next);

    // Added at a frame clicked on the strip: selected, in view, shown; the keys act on it at once.
    SignalStrip* strip = panel().strip();
    const std::int64_t added = third + 2;
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->columnOf(added), strip->height() / 4));
    ASSERT_EQ(panel().shownFrame(), added);
    press(panel().addButton());
    EXPECT_EQ(selectedCutFrame(), added);
    EXPECT_TRUE(table()->viewport()->rect().intersects(table()->visualItemRect(table()->item(panel().currentCut(), 1))));
    keyToFocus(Qt::Key_Plus);
    EXPECT_EQ(selectedCutFrame(), added + 1);
    EXPECT_EQ(panel().shownFrame(), added + 1);
    keyToFocus(Qt::Key_Down);
    EXPECT_EQ(panel().shownFrame(), selectedCutFrame());
    // The edited mark says what it is.
    const int manual = panel().currentCut() - 1;
    EXPECT_TRUE(table()->item(manual, 1)->text().endsWith('*'));
    EXPECT_FALSE(table()->item(manual, 1)->toolTip().isEmpty());

    // The large picture of the frame arrives for the preview.
    ASSERT_TRUE(processEventsUntil([&] { return panel().preview()->picture().width() > ReviewPanel::kThumbWidth; }));
}

TEST_F(WindowWorkspace, CutsCountsTheTickedCutsAndARunStartsAgainFromNought) {
    TempDir dir;
    openReview(videos::twelveShots(), dir);
    const int all = table()->rowCount();
    EXPECT_EQ(root.progressTextField->text(), QString::number(all));
    table()->setCurrentCell(2, 1);
    keyToFocus(Qt::Key_Space);
    keyToFocus(Qt::Key_Down);
    keyToFocus(Qt::Key_Space);
    EXPECT_EQ(root.progressTextField->text(), QString::number(all - 2));
    keyToFocus(Qt::Key_Up);
    keyToFocus(Qt::Key_Space);
    EXPECT_EQ(root.progressTextField->text(), QString::number(all - 1));

    // Exports chosen during the review are written with the marker file.
    QCheckBox* csv = panel().exportBox(0);
    ASSERT_TRUE(csv->isEnabled());
    press(csv);
    EXPECT_TRUE(root.controller().exports().csv);
    press(panel().writeButton());
    ASSERT_EQ(finishRun(), ScanOutcome::Written) << console().toStdString();
    EXPECT_TRUE(std::filesystem::exists(dir / "reel.mid"));
    EXPECT_TRUE(std::filesystem::exists(dir / "reel.csv"));
    EXPECT_EQ(root.progressTextField->text(), QString::number(all - 1));
    EXPECT_TRUE(root.selectVideoButton->isVisible());
    EXPECT_FALSE(root.setupSummary()->isVisible());

    // A new run shows nothing of the last one's count while it goes.
    outcome.reset();
    typeAtEnd(root.midiFileNameTextField, "2");
    press(root.runButton);
    EXPECT_EQ(root.progressTextField->text(), "0");
    ASSERT_TRUE(processEventsUntil([this] { return root.controller().review().has_value(); }));
    EXPECT_EQ(root.progressTextField->text(), QString::number(all));
    // What the last review kept of the video went with it; this one asks again.
    press(panel().discardButton());
    EXPECT_EQ(finishRun(), ScanOutcome::Aborted);
    EXPECT_EQ(root.controller().keptPictures(), 0u);
}

// A peak above the threshold that a rule of the shot detector held back is drawn on the strip, and
// pointing at it says which rule.
TEST_F(WindowWorkspace, ASuppressedPeakSaysWhichRuleHeldItBack) {
    TempDir dir;
    press(control("detectShotsButton"));
    openReview(videos::greyFlash(), dir);
    // Low enough for the flash's frames to stand over the line.
    panel().thresholdField()->selectAll();
    QTest::keyClicks(panel().thresholdField(), QStringLiteral("3"));
    ASSERT_EQ(cuts().threshold(), 3);
    ASSERT_FALSE(cuts().suppressed().empty());
    const ShotSuppression held = cuts().suppressed().front();
    EXPECT_GT(held.strength, cuts().threshold());
    for (const auto& e : cuts().entries()) EXPECT_NE(e.frame, held.frame);
    // The words each rule is told by, as a composer reads them.
    const std::pair<ShotRule, const char*> words[] = {{ShotRule::MinimumShot, "shortest shot"},
                                                      {ShotRule::Flash, "flash"},
                                                      {ShotRule::PartOfScreen, "part of the screen"},
                                                      {ShotRule::MovedOnScreen, "moved"},
                                                      {ShotRule::Fade, "fade"}};
    SignalStrip* strip = panel().strip();
    const QString before = strip->toolTip();
    QTest::mouseMove(strip, QPoint(strip->columnOf(held.frame), strip->height() / 3));
    const QString tip = strip->toolTip();
    for (const auto& [rule, word] : words) {
        EXPECT_EQ(tip.contains(QString::fromLatin1(word)), rule == held.rule) << word << ": " << tip.toStdString();
    }
    EXPECT_TRUE(tip.contains(QString::fromStdString(root.controller().review()->sessionTimecode(held.frame)))) << tip.toStdString();
    // Away from it, the strip's own tip again.
    QTest::mouseMove(strip, QPoint(strip->columnOf(held.frame + 12), strip->height() / 3));
    EXPECT_EQ(strip->toolTip(), before);
    // A threshold that no strength reaches holds nothing back.
    panel().thresholdField()->selectAll();
    QTest::keyClicks(panel().thresholdField(), QStringLiteral("100000"));
    EXPECT_TRUE(cuts().suppressed().empty());
}

// The ruler names frames in view at every zoom, from the whole clip down to a few frames.
TEST_F(WindowWorkspace, TheRulerNamesTheFramesInViewAtEveryZoom) {
    TempDir dir;
    openReview(videos::twelveShots(), dir);
    SignalStrip* strip = panel().strip();
    std::int64_t lastSpan = -1;
    for (int zoom = 0; zoom < 20 && strip->framesInView() != lastSpan; ++zoom) {
        lastSpan = strip->framesInView();
        const auto marks = strip->rulerFrames();
        ASSERT_GE(marks.size(), 2u) << "span " << lastSpan;
        for (std::int64_t f : marks) {
            EXPECT_GE(f, strip->firstInView());
            EXPECT_LT(f, strip->firstInView() + strip->framesInView());
        }
        // Room for a label between marks, and no wider steps than that needs.
        const double perFrame = static_cast<double>(strip->width()) / static_cast<double>(strip->framesInView());
        EXPECT_GE(static_cast<double>(strip->rulerStep()) * perFrame, strip->fontMetrics().horizontalAdvance("00:00:00:00"));
        const QPoint middle(strip->width() / 2, strip->height() / 2);
        QWheelEvent wheel(middle, strip->mapToGlobal(middle), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip, &wheel);
    }
    EXPECT_LE(strip->framesInView(), 20);
    EXPECT_LE(strip->rulerStep(), 10);
}

}  // namespace
}  // namespace kestrin::test
