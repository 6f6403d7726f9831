// Spotting in the review through the window's own keys: M, I and O at frames shown on the strip
// and in the list, names and titles typed into the lists, and the marker file and every export
// holding them at exactly those frames.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <nlohmann/json.hpp>

#include "controller/review.h"
#include "export/strict_csv.h"
#include "export/strict_edl.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"
#include "support/shell.h"
#include "window/review_panel.h"
#include "window/signal_strip.h"
#include "window/spot_panel.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

class WindowSpotting : public WindowTest {
protected:
    void runWithReview(const std::filesystem::path& video, const TempDir& dir) {
        runWithReviewInto(q(video), q(dir.path()));
    }
    ReviewPanel& panel() { return *root.reviewPanel(); }
    SpotPanel& spot() { return *panel().spotPanel(); }
    const Review& review() { return *root.controller().review(); }
    void key(int key) { QTest::keyClick(panel().cutTable(), static_cast<Qt::Key>(key)); }
    // A frame shown by a click on the strip, as a user picks one.
    void show(std::int64_t frame) {
        SignalStrip* strip = panel().strip();
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->columnOf(frame), strip->height() / 2));
        ASSERT_EQ(panel().shownFrame(), frame);
    }
    // Text typed into a cell of a list through its editor, as F2 opens it.
    void typeInto(QTableWidget* table, int row, int column, const QString& text) {
        table->setFocus();
        table->setCurrentCell(row, column);
        QTest::keyClick(table, Qt::Key_F2);
        auto* editor = table->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on the next turn of the loop; the closed editor goes then too, so
        // the next edit finds its own.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(WindowSpotting, HitsAndCuesMarkedByKeyReachTheFileAndEveryExportOnTheirFrames) {
    TempDir dir;
    runWithReview(videos::greySteps(), dir);
    root.modeSensitivityTextField->selectAll();
    QTest::keyClicks(root.modeSensitivityTextField, QStringLiteral("5"));
    ASSERT_EQ(review().cuts().entries().size(), 4u);  // 0 (against black), 12, 24, 36
    for (int box = 0; box < 3; ++box) press(panel().exportBox(box));

    QTableWidget* cuts = panel().cutTable();
    cuts->setFocus();
    cuts->setCurrentCell(0, 1);
    key(Qt::Key_Space);  // the first frame unticked: the cuts at 12, 24, 36
    show(5);
    cuts->setFocus();
    key(Qt::Key_M);
    key(Qt::Key_M);  // twice on one frame: one hit
    show(8);
    cuts->setFocus();
    key(Qt::Key_I);
    show(3);
    cuts->setFocus();
    key(Qt::Key_O);  // before the in: refused, the cue stays open
    show(20);
    cuts->setFocus();
    key(Qt::Key_O);
    // Down goes to the next mark after the position, the cut at 24, and selects it.
    key(Qt::Key_Down);
    ASSERT_EQ(panel().shownFrame(), 24);
    key(Qt::Key_M);
    key(Qt::Key_I);
    key(Qt::Key_Asterisk);  // the important star moved off I
    EXPECT_TRUE(review().important(2));
    show(30);
    cuts->setFocus();
    key(Qt::Key_O);

    ASSERT_EQ(review().spotting().hits(), (std::vector<SpotHit>{{5, "Hit 1"}, {24, "Hit 2"}}));
    ASSERT_EQ(review().spotting().cues().size(), 2u);
    EXPECT_EQ(review().spotting().cues()[0].in, 8);
    EXPECT_EQ(review().spotting().cues()[0].out, 20);
    EXPECT_EQ(review().spotting().cues()[1].in, 24);
    EXPECT_EQ(review().spotting().cues()[1].out, 30);
    // The lists show them; names, titles and notes are typed into them, the reel beside them.
    ASSERT_EQ(spot().hitTable()->rowCount(), 2);
    ASSERT_EQ(spot().cueTable()->rowCount(), 2);
    EXPECT_EQ(spot().cueTable()->item(1, SpotPanel::CueNumber)->text(), "1M2");
    spot().tabs()->setCurrentIndex(1);
    typeInto(spot().hitTable(), 0, SpotPanel::HitName, QStringLiteral("Door"));
    spot().tabs()->setCurrentIndex(0);
    typeInto(spot().cueTable(), 0, SpotPanel::CueTitle, QStringLiteral("Chase"));
    typeInto(spot().cueTable(), 0, SpotPanel::CueNotes, QStringLiteral("low strings, then brass"));
    spot().reelField()->setFocus();
    QTest::keyClick(spot().reelField(), Qt::Key_Up);
    QTest::keyClick(spot().reelField(), Qt::Key_Up);
    EXPECT_EQ(review().spotting().reel(), 3);
    EXPECT_EQ(review().spotting().hits()[0].name, "Door");
    EXPECT_EQ(review().spotting().cues()[0].title, "Chase");
    EXPECT_EQ(spot().cueTable()->item(0, SpotPanel::CueNumber)->text(), "3M1");
    // Delete in the hit list removes the hit selected there; M drops it again.
    spot().tabs()->setCurrentIndex(1);
    spot().hitTable()->setFocus();
    spot().hitTable()->setCurrentCell(1, SpotPanel::HitName);
    QTest::keyClick(spot().hitTable(), Qt::Key_Delete);
    ASSERT_EQ(review().spotting().hits().size(), 1u);
    show(24);
    cuts->setFocus();
    key(Qt::Key_M);
    ASSERT_EQ(review().spotting().hits().back(), (SpotHit{24, "Hit 3"}));  // a removed name is not given again

    std::map<std::int64_t, std::string> session;
    for (const std::int64_t f : {5, 8, 12, 20, 24, 30, 36}) session[f] = review().sessionTimecode(f);
    cuts->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(finishRun(), ScanOutcome::Written);

    // The marker file: the spotted markers among the cuts, in time order, named.
    struct Mark { std::int64_t frame; const char* kind; std::string text; };
    const std::vector<Mark> marks = {{5, "hit", "Door"},     {8, "cue", "3M1 Chase"}, {12, "cut", "x"},
                                     {20, "cue end", "3M1 end"}, {24, "cut", "x"},    {24, "cue", "3M2"},
                                     {24, "hit", "Hit 3"},   {30, "cue end", "3M2 end"}, {36, "cut", "x"}};
    const auto midi = readWithMidicsv(dir / "reel.mid");
    ASSERT_TRUE(midi.ok) << midi.error;
    std::vector<std::int64_t> ticks = {0};
    std::vector<std::string> texts = {"x"};
    for (const Mark& m : marks) ticks.push_back(exactTick(3, m.frame)), texts.push_back(m.text);
    EXPECT_EQ(midi.markerTicks, ticks);
    EXPECT_EQ(midi.markerTexts, texts);

    // CSV: a record per marker of the file; the cues' with their out and length.
    const auto csv = readCsvStrictly(readFile(dir / "reel.csv"));
    ASSERT_EQ(csv.error, "");
    ASSERT_EQ(csv.records.size(), marks.size() + 2);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const auto& r = csv.records[i + 2];
        EXPECT_EQ(r[1], marks[i].kind) << i;
        EXPECT_EQ(r[2], std::to_string(marks[i].frame)) << i;
        EXPECT_EQ(r[6], std::to_string(ticks[i + 1])) << i;
        if (std::string(marks[i].kind) != "cut") {
            EXPECT_EQ(r[7], marks[i].text) << i;
        }
    }
    EXPECT_EQ(std::vector<std::string>(csv.records[3].begin() + 8, csv.records[3].end()),
              (std::vector<std::string>{session[20], "12", "low strings, then brass"}));
    EXPECT_EQ(std::vector<std::string>(csv.records[7].begin() + 8, csv.records[7].end()),
              (std::vector<std::string>{session[30], "6", ""}));

    // EDL: the same points as locators on the session's clock, in the shots that hold them.
    const auto edl = readEdlStrictly(readFile(dir / "reel.edl"), labelRateOf(3));
    ASSERT_EQ(edl.error, "");
    ASSERT_EQ(edl.events.size(), 4u);
    EXPECT_EQ(edl.events[0].comments,
              (std::vector<std::string>{"* LOC: " + session[5] + " YELLOW Door", "* LOC: " + session[8] + " GREEN 3M1 Chase",
                                        "* CUE OUT: " + session[20] + " LENGTH 12", "* NOTES: low strings, then brass"}));
    EXPECT_EQ(edl.events[1].comments, (std::vector<std::string>{"* LOC: " + session[20] + " GREEN 3M1 end"}));
    EXPECT_EQ(edl.events[2].comments,
              (std::vector<std::string>{"* LOC: " + session[24] + " GREEN 3M2", "* CUE OUT: " + session[30] + " LENGTH 6",
                                        "* LOC: " + session[24] + " YELLOW Hit 3", "* LOC: " + session[30] + " GREEN 3M2 end"}));
    EXPECT_TRUE(edl.events[3].comments.empty());

    // OTIO: a marker per hit and per cue, the cue over its length, beside the cuts'.
    const auto otio = nlohmann::json::parse(readFile(dir / "reel.otio"));
    std::vector<std::tuple<std::string, double, double>> spotted;
    for (const auto& m : otio["tracks"]["children"][0]["markers"]) {
        if (m["metadata"]["kestrin"].contains("kind")) {
            spotted.emplace_back(m["name"], m["marked_range"]["start_time"]["value"], m["marked_range"]["duration"]["value"]);
        }
    }
    EXPECT_EQ(spotted, (std::vector<std::tuple<std::string, double, double>>{
                           {"Door", 5, 0}, {"3M1 Chase", 8, 12}, {"3M2", 24, 6}, {"Hit 3", 24, 0}}));
}

}  // namespace
}  // namespace kestrin::test
