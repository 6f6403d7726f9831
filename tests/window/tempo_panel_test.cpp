// Find tempo in the review: the ticked cuts of a cue at 100 BPM searched through the panel's
// own controls, the best tempo drawn on the strip as beat lines.
#include <QComboBox>
#include <QLineEdit>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "support/temp_dir.h"
#include "support/video_catalogue.h"
#include "window/review_panel.h"
#include "window/signal_strip.h"
#include "window/tempo_panel.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

class WindowTempo : public WindowTest {};

TEST_F(WindowTempo, FindTempoListsTheCuesTempoFirstAndDrawsItsBeatsOnTheStrip) {
    TempDir dir;
    chooseVideo(QString::fromStdString(videos::beatShots().string()));
    chooseFolder(QString::fromStdString(dir.path().string()));
    typeAtEnd(root.midiFileNameTextField, "cue");
    press(control("reviewCheckBox"));
    press(root.runButton);
    ASSERT_TRUE(processEventsUntil([this] { return root.controller().review().has_value(); }));
    ReviewPanel& review = *root.reviewPanel();
    TempoPanel& tempo = *review.tempoPanel();
    EXPECT_FALSE(tempo.isVisible());
    press(review.tempoToggle());
    EXPECT_TRUE(tempo.isVisible());
    ASSERT_TRUE(tempo.findButton()->isEnabled());
    EXPECT_FALSE(review.strip()->beatGrid().has_value());

    tempo.meterBox()->setCurrentText("3/4");
    tempo.stepBox()->setCurrentText("0.5");
    tempo.importantField()->setText("2, 4");
    press(tempo.findButton());
    QTableWidget* table = tempo.resultTable();
    ASSERT_GE(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), "100.00");
    EXPECT_EQ(table->item(0, 4)->text(), QString("%1 of %1").arg(tempo.fits().front().places.size()));
    // Cuts 2 and 4 of the list are the important ones: their figures are shown, on the beat.
    EXPECT_EQ(table->item(0, 1)->text(), "0.00");
    EXPECT_EQ(table->item(0, 2)->text(), "0.00");
    EXPECT_EQ(tempo.fits().front().places.size(), static_cast<std::size_t>(review.cutTable()->rowCount()));
    // The best row is chosen at once: its grid is on the strip, a beat of 15 frames at 25 fps.
    const auto& grid = review.strip()->beatGrid();
    ASSERT_TRUE(grid.has_value());
    EXPECT_NEAR(grid->quarterFrames, 15.0, 1e-9);
    EXPECT_EQ(grid->meter, (Meter{3, 4}));
    // Another row, another grid; unticking a cut changes the hits and clears the list.
    table->selectRow(1);
    EXPECT_NE(review.strip()->beatGrid()->quarterFrames, 15.0);
    const QImage drawn = review.strip()->grab().toImage();
    EXPECT_FALSE(drawn.isNull());
    review.cutTable()->setFocus();
    review.cutTable()->selectRow(1);
    QTest::keyClick(review.cutTable(), Qt::Key_Space);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_FALSE(review.strip()->beatGrid().has_value());
}

}  // namespace
}  // namespace kestrin::test
