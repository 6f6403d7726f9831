// Find tempo in the review: the ticked cuts of a cue at 100 BPM searched through the panel's
// own controls, the cuts starred with * the important ones, the best tempo drawn on the strip
// as beat lines and written beside the marker file.
#include <cmath>

#include <QComboBox>
#include <QLineEdit>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "controller/messages.h"
#include "controller/tempo_report.h"
#include "support/midi_readback.h"
#include "support/temp_dir.h"
#include "support/video_catalogue.h"
#include "controller/review.h"
#include "window/review_panel.h"
#include "window/signal_strip.h"
#include "window/tempo_panel.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

class WindowTempo : public WindowTest {
protected:
    // The cue's cuts under review, written as "cue" into `dir`; the video starting `late`
    // frames after the session.
    void openReview(const TempDir& dir, const char* late = nullptr) {
        chooseVideo(QString::fromStdString(videos::beatShots().string()));
        chooseFolder(QString::fromStdString(dir.path().string()));
        if (late) {
            pasteOver(root.sessionStartTextField, "00000000");
            pasteOver(root.videoStartTextField, QString::fromLatin1(late));
            pasteOver(root.startTextField, QString::fromLatin1(late));
        }
        typeAtEnd(root.midiFileNameTextField, "cue");
        if (!control("reviewCheckBox")->isChecked()) press(control("reviewCheckBox"));
        press(root.runButton);
        ASSERT_TRUE(processEventsUntil([this] { return root.controller().review().has_value(); }));
    }
    // * on each of these rows of the cut list, selected as the keys select them.
    void star(std::initializer_list<int> rows) {
        QTableWidget* cuts = root.reviewPanel()->cutTable();
        cuts->setFocus();
        for (const int row : rows) {
            cuts->selectRow(row);
            QTest::keyClick(cuts, Qt::Key_Asterisk);
        }
    }
    const Review& review() const { return *root.controller().review(); }
};

// Seconds from the file's start to a tick through the tempo events as a reader sees them.
double secondsAt(const MidiReadback& file, std::int64_t tick) {
    double micros = 0.0;
    for (std::size_t i = 0; i < file.tempos.size() && file.tempos[i].tick < tick; ++i) {
        const std::int64_t end = i + 1 < file.tempos.size() ? std::min(tick, file.tempos[i + 1].tick) : tick;
        micros += static_cast<double>(end - file.tempos[i].tick) * static_cast<double>(file.tempos[i].microsPerQuarter) /
                  file.division;
    }
    return micros / 1e6;
}

TEST_F(WindowTempo, IStarsTheSelectedCutInTheReviewAndTheSearchWeighsIt) {
    TempDir dir;
    openReview(dir);
    ReviewPanel& panel = *root.reviewPanel();
    QTableWidget* cuts = panel.cutTable();
    ASSERT_GE(cuts->rowCount(), 4);
    star({1, 3});
    for (int row = 0; row < cuts->rowCount(); ++row) {
        const bool starred = row == 1 || row == 3;
        EXPECT_EQ(review().important(static_cast<std::size_t>(row)), starred) << row;
        EXPECT_EQ(cuts->item(row, ReviewPanel::Important)->text(), starred ? QString("★") : QString()) << row;
    }
    EXPECT_EQ(panel.tempoPanel()->importantField()->text(), "2, 4");
    // The flag goes with its cut: a nudge moves it, a second I takes it off.
    const std::int64_t starredFrame = review().cuts().entries()[3].frame;
    cuts->selectRow(3);
    QTest::keyClick(cuts, Qt::Key_Plus);
    ASSERT_EQ(review().cuts().entries()[3].frame, starredFrame + 1);
    EXPECT_TRUE(review().important(3));
    QTest::keyClick(cuts, Qt::Key_Minus);
    star({1});
    EXPECT_FALSE(review().important(1));
    EXPECT_EQ(cuts->item(1, ReviewPanel::Important)->text(), QString());
    EXPECT_EQ(panel.tempoPanel()->importantField()->text(), "4");

    // The search counts the starred cut, and only it, as important; a star taken off or put on
    // clears the list it no longer matches.
    press(panel.tempoToggle());
    press(panel.tempoPanel()->findButton());
    ASSERT_FALSE(panel.tempoPanel()->fits().empty());
    const TempoFit& best = panel.tempoPanel()->fits().front();
    EXPECT_EQ(best.importantMean, best.importantMax);
    ASSERT_TRUE(best.importantMean.has_value());
    const std::vector<Hit> hits = review().hits();
    ASSERT_EQ(hits.size(), static_cast<std::size_t>(cuts->rowCount()));
    for (std::size_t i = 0; i < hits.size(); ++i) EXPECT_EQ(hits[i].important, i == 3) << i;
    EXPECT_DOUBLE_EQ(*best.importantMean, std::abs(best.places[3].framesOff));
    star({2});
    EXPECT_EQ(panel.tempoPanel()->resultTable()->rowCount(), 0);
}

TEST_F(WindowTempo, ATempoPickedIsWrittenBesideTheMarkerFileAndReadsBack) {
    TempDir dir;
    // Off the grid of every tempo the cuts fit, the video start stays out of the downbeat picked.
    openReview(dir, "00000007");
    ReviewPanel& panel = *root.reviewPanel();
    TempoPanel& tempo = *panel.tempoPanel();
    // The first frame unticked: the video start is a marker of the file but no hit of the search.
    ASSERT_EQ(review().cuts().entries().front().frame, 0);
    panel.cutTable()->setFocus();
    panel.cutTable()->selectRow(0);
    QTest::keyClick(panel.cutTable(), Qt::Key_Space);
    ASSERT_FALSE(review().cuts().entries().front().ticked);
    star({1, 3});
    press(panel.tempoToggle());
    tempo.meterBox()->setCurrentText("3/4");
    press(tempo.findButton());
    ASSERT_GE(tempo.resultTable()->rowCount(), 2);
    // The second best, so the file holds what was picked rather than what was found first.
    tempo.resultTable()->selectRow(1);
    const TempoFit pick = tempo.fits()[1];
    const double picked = pick.bpm;
    ASSERT_NE(picked, 100.0);
    press(panel.writeButton());
    ASSERT_EQ(finishRun(), ScanOutcome::Written);

    const auto tempoPath = dir.path() / "cue-tempo.mid";
    const QString told = QString::asprintf(msg::kExportWritten, msg::kTempoFormatName, tempoPath.string().c_str());
    EXPECT_TRUE(console().contains(told)) << console().toStdString();
    const MidiReadback markers = readWithMidicsv(dir.path() / "cue.mid");
    const MidiReadback back = readWithMidicsv(tempoPath);
    ASSERT_TRUE(markers.ok) << markers.error;
    ASSERT_TRUE(back.ok) << back.error;
    // Every marker of the marker file at its time within a tick of the tempo file's.
    ASSERT_EQ(back.markerTicks.size(), markers.markerTicks.size());
    ASSERT_FALSE(back.tempos.empty());
    const std::int64_t quarter = std::llround(60e6 / picked);
    const auto last = back.tempos.back();
    EXPECT_EQ(last.microsPerQuarter, quarter);
    for (std::size_t i = 0; i < back.markerTicks.size(); ++i) {
        EXPECT_NEAR(secondsAt(back, back.markerTicks[i]), secondsAt(markers, markers.markerTicks[i]),
                    static_cast<double>(quarter) / back.division / 1e6)
            << i;
    }
    ASSERT_FALSE(back.timeSignatures.empty());
    EXPECT_EQ(back.timeSignatures.back().numerator, 3);
    EXPECT_EQ(back.timeSignatures.back().denominatorPower, 2);
    // Bar 1 where the panel put it: the file's markers (the video start among them) find no other.
    const std::string downbeat = QString::asprintf(msg::kTempoDownbeat, pick.grid.downbeat / 25.0, 1LL).toStdString();
    EXPECT_TRUE(console().toStdString().find(downbeat.substr(0, downbeat.find(';'))) != std::string::npos)
        << downbeat << console().toStdString();
    // The two starred cuts, and only they, reported as important, each at the bar|beat and the
    // frames off the panel listed (the video start the file's first marker, the ticked cuts after it).
    const std::string text = console().toStdString();
    for (const std::size_t row : {1u, 3u}) {
        const HitPlace& place = pick.places[row - 1];  // the hits start at the second row
        const std::string line = QString::asprintf(msg::kTempoImportantHit, row + 1, barBeatText(place.where).c_str(),
                                                   place.framesOff)
                                     .toStdString();
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    std::size_t important = 0;
    for (auto at = text.find("(important)"); at != std::string::npos; at = text.find("(important)", at + 1)) ++important;
    EXPECT_EQ(important, 2u) << text;
}

TEST_F(WindowTempo, SIsASectionOfItsOwnTempoAtTheSelectedCutWrittenAsATempoChange) {
    TempDir dir;
    openReview(dir);
    ReviewPanel& panel = *root.reviewPanel();
    TempoPanel& tempo = *panel.tempoPanel();
    QTableWidget* cuts = panel.cutTable();
    ASSERT_GE(cuts->rowCount(), 5);
    cuts->setFocus();
    cuts->selectRow(3);
    QTest::keyClick(cuts, Qt::Key_S);
    EXPECT_TRUE(review().splitsAt(3));
    EXPECT_EQ(cuts->item(3, ReviewPanel::Important)->text(), QString("§"));
    EXPECT_EQ(review().splitHits(), (std::vector<std::size_t>{3}));
    // A split on the first hit starts no section; the panel's button toggles as the key does.
    cuts->selectRow(0);
    press(tempo.splitButton());
    EXPECT_TRUE(review().splitsAt(0));
    EXPECT_EQ(review().splitHits(), (std::vector<std::size_t>{3}));
    press(tempo.splitButton());
    EXPECT_FALSE(review().splitsAt(0));

    press(panel.tempoToggle());
    press(tempo.findButton());
    ASSERT_EQ(tempo.sectionBox()->count(), 2);
    EXPECT_TRUE(tempo.sectionBox()->isVisible());
    EXPECT_EQ(tempo.sectionBox()->itemText(1), "section 2, from cut 4");
    ASSERT_FALSE(tempo.fits().empty());
    EXPECT_DOUBLE_EQ(tempo.fits().front().bpm, 100.0);
    EXPECT_EQ(tempo.fits().front().places.size(), 3u);  // the hits before the split
    tempo.sectionBox()->setCurrentIndex(1);
    ASSERT_GE(tempo.resultTable()->rowCount(), 2);
    EXPECT_EQ(tempo.fits().front().places.size(), static_cast<std::size_t>(cuts->rowCount()) - 3);
    // The second section at its second best: a tempo change on the split's cut.
    tempo.resultTable()->selectRow(1);
    const double second = tempo.fits()[1].bpm;
    ASSERT_NE(second, 100.0);
    EXPECT_NEAR(review().cuts().entries()[3].frame, tempo.fits()[1].grid.downbeat, 1e-9);
    ASSERT_TRUE(review().tempo().has_value());
    ASSERT_EQ(review().tempo()->sections.size(), 2u);
    EXPECT_EQ(review().tempo()->sections[1], (TempoSection{3, second}));
    EXPECT_DOUBLE_EQ(review().tempo()->sections[0].bpm, 100.0);
    press(panel.writeButton());
    ASSERT_EQ(finishRun(), ScanOutcome::Written);

    const MidiReadback markers = readWithMidicsv(dir.path() / "cue.mid");
    const MidiReadback back = readWithMidicsv(dir.path() / "cue-tempo.mid");
    ASSERT_TRUE(markers.ok) << markers.error;
    ASSERT_TRUE(back.ok) << back.error;
    ASSERT_EQ(back.markerTicks.size(), markers.markerTicks.size());
    // The video start is the file's first marker, the cut of row 3 its fifth: the second tempo
    // from there on.
    const std::int64_t splitTick = back.markerTicks[4];
    std::int64_t before = 0, after = 0;
    for (const auto& t : back.tempos) (t.tick < splitTick ? before : after) = t.microsPerQuarter;
    EXPECT_EQ(before, std::llround(60e6 / 100.0));
    EXPECT_EQ(after, std::llround(60e6 / second));
    for (std::size_t i = 0; i < back.markerTicks.size(); ++i) {
        EXPECT_NEAR(secondsAt(back, back.markerTicks[i]), secondsAt(markers, markers.markerTicks[i]),
                    static_cast<double>(std::max(before, after)) / back.division / 1e6)
            << i;
    }
    EXPECT_NE(console().toStdString().find(QString::asprintf("tempo from marker 5: %.2f BPM", second).toStdString()),
              std::string::npos)
        << console().toStdString();
}

TEST_F(WindowTempo, FindTempoListsTheCuesTempoFirstAndDrawsItsBeatsOnTheStrip) {
    TempDir dir;
    openReview(dir);
    ReviewPanel& review = *root.reviewPanel();
    TempoPanel& tempo = *review.tempoPanel();
    EXPECT_FALSE(tempo.isVisible());
    press(review.tempoToggle());
    EXPECT_TRUE(tempo.isVisible());
    ASSERT_TRUE(tempo.findButton()->isEnabled());
    EXPECT_FALSE(review.strip()->beatGrid().has_value());

    tempo.meterBox()->setCurrentText("3/4");
    tempo.stepBox()->setCurrentText("0.5");
    star({1, 3});
    EXPECT_EQ(tempo.importantField()->text(), "2, 4");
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
