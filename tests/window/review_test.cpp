// The review of a finished scan's cuts through the window's own controls: the threshold typed or
// dragged, cuts unticked, nudged and added, the thumbnails either side of each cut, and the
// ways out: a written file, a refused write, Discard.
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <fstream>

#include "controller/messages.h"
#include "controller/review.h"
#include "scan/compare_frames.h"
#include "scan/frame_reader.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"
#include "support/shell.h"
#include "window/review_panel.h"
#include "window/signal_strip.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {



QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// The cuts a fresh scan of the whole video finds at `sensitivity`, as frames.
std::vector<std::int64_t> freshScan(const std::filesystem::path& video, std::int32_t sensitivity) {
    TempDir unused;
    Job job = jobFor(video, unused.path(), 3);
    job.scan.distanceToBeScanned = job.scan.video.totalVideoLengthInFrames;
    job.scan.sensitivity = sensitivity;
    RecordingProgress progress;
    const std::atomic<bool> stop{false};
    std::vector<std::int64_t> frames;
    for (const Cut& c : compareFrames(job.scan, progress, stop).cuts) frames.push_back(c.frame);
    return frames;
}

class WindowReview : public WindowTest {
protected:
    // A whole run of `video` with the review ticked; ends with the review open.
    void runWithReview(const std::filesystem::path& video, const TempDir& dir) {
        runWithReviewInto(q(video), q(dir.path()));
    }

    ReviewPanel& panel() { return *root.reviewPanel(); }
    const CutList& cuts() { return root.controller().review()->cuts(); }
    std::vector<std::int64_t> frames() {
        std::vector<std::int64_t> out;
        for (const auto& e : cuts().entries()) out.push_back(e.frame);
        return out;
    }
    // The frames the list shows, as its Frame column reads.
    std::vector<std::int64_t> listed() {
        std::vector<std::int64_t> out;
        QTableWidget* table = panel().cutTable();
        for (int row = 0; row < table->rowCount(); ++row) out.push_back(table->item(row, 3)->text().toLongLong());
        return out;
    }
    void key(int key) { QTest::keyClick(panel().cutTable(), static_cast<Qt::Key>(key)); }
    void typeThreshold(const QString& text) {
        root.modeSensitivityTextField->selectAll();
        QTest::keyClicks(root.modeSensitivityTextField, text);
    }
};

TEST_F(WindowReview, TypingOrDraggingTheThresholdGivesTheCutsAFreshScanGives) {
    TempDir dir;
    const auto video = videos::greySteps();
    runWithReview(video, dir);
    ASSERT_TRUE(root.reviewPanel()->isVisible());
    EXPECT_FALSE(std::filesystem::exists(dir / "reel.mid"));  // nothing written yet
    EXPECT_NE(console().toStdString().find(msg::kReviewOpen), std::string::npos);
    EXPECT_FALSE(root.runButton->isEnabled());
    EXPECT_TRUE(root.midiFileNameTextField->isEnabled());
    EXPECT_EQ(frames(), freshScan(video, 10));
    EXPECT_EQ(listed(), frames());  // scan start = video start: frames are video frames

    for (const char* typed : {"5", "20", "50"}) {
        typeThreshold(QString::fromLatin1(typed));
        EXPECT_EQ(frames(), freshScan(video, std::atoi(typed))) << typed;
        EXPECT_EQ(listed(), frames()) << typed;
    }

    // Drag the line from where it is to a third of the way down the strip.
    SignalStrip* strip = panel().strip();
    const QPoint from(strip->width() / 2, strip->heightOf(50));
    const QPoint to(strip->width() / 2, strip->height() / 3);
    QTest::mousePress(strip, Qt::LeftButton, {}, from);
    QTest::mouseMove(strip, to);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, to);
    const std::int32_t dragged = strip->thresholdAt(to.y());
    EXPECT_EQ(root.modeSensitivityTextField->text(), QString::number(dragged));
    EXPECT_EQ(cuts().threshold(), dragged);
    EXPECT_EQ(frames(), freshScan(video, dragged));
}

// Shot detection with transitions marked: the reviewed file holds the dissolve's marker beside
// the cut, as a run without the review writes it.
TEST_F(WindowReview, MarkedTransitionsReachTheReviewedFile) {
    TempDir dir;
    press(control("detectShotsButton"));
    press(control("markTransitionsCheckBox"));
    runWithReview(videos::dissolveThenCut(), dir);
    ASSERT_EQ(frames(), (std::vector<std::int64_t>{85}));
    ASSERT_EQ(cuts().transitions().size(), 1u);
    const Transition t = cuts().transitions()[0];
    panel().cutTable()->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(finishRun(), ScanOutcome::Written);
    const auto file = readWithMidicsv(dir / "reel.mid");
    ASSERT_TRUE(file.ok) << file.error;
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{0, exactTick(3, t.first), exactTick(3, 85)}));
    ASSERT_EQ(file.markerTexts.size(), 3u);
    EXPECT_EQ(file.markerTexts[1], "Dissolve " + std::to_string(t.frames()) + "f");
}

TEST_F(WindowReview, WhatIsTickedNudgedAndAddedIsWhatTheFileHolds) {
    TempDir dir;
    runWithReview(videos::greySteps(), dir);
    typeThreshold(QStringLiteral("5"));
    // The first frame (against black), then the steps at 12, 24 and 36.
    ASSERT_EQ(frames(), (std::vector<std::int64_t>{0, 12, 24, 36}));

    QTableWidget* table = panel().cutTable();
    table->setFocus();
    table->setCurrentCell(0, 1);
    key(Qt::Key_Space);  // untick the first frame
    key(Qt::Key_Down);
    key(Qt::Key_Plus);  // 12 -> 13
    key(Qt::Key_Down);
    key(Qt::Key_Minus);  // 24 -> 23
    key(Qt::Key_Down);
    key(Qt::Key_Delete);  // 36 gone
    // A cut at a frame clicked on the strip.
    SignalStrip* strip = panel().strip();
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->columnOf(40), strip->height() / 2));
    ASSERT_EQ(panel().shownFrame(), 40);
    press(panel().addButton());
    const std::vector<CutList::Entry> expected = {{0, false, false}, {13, true, true}, {23, true, true}, {40, true, true}};
    EXPECT_EQ(cuts().entries(), expected);
    // A threshold moved afterwards keeps what was done by hand.
    typeThreshold(QStringLiteral("6"));
    EXPECT_EQ(cuts().entries(), expected);

    table->setFocus();
    key(Qt::Key_Return);  // Enter writes
    ASSERT_EQ(finishRun(), ScanOutcome::Written);
    EXPECT_FALSE(root.controller().review().has_value());
    EXPECT_FALSE(root.reviewPanel()->isVisible());
    EXPECT_TRUE(root.runButton->isEnabled());
    const QString written = QString::fromLatin1(msg::kCompareFramesSuccess) + q(dir / "reel.mid") + "\n";
    EXPECT_TRUE(console().endsWith(written)) << console().toStdString();
    const auto file = readWithMidicsv(dir / "reel.mid");
    ASSERT_TRUE(file.ok) << file.error;
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{0, exactTick(3, 13), exactTick(3, 23), exactTick(3, 40)}));
}

TEST_F(WindowReview, ThumbnailsAreTheFramesEitherSideOfEachCut) {
    TempDir dir;
    const auto video = videos::greySteps();
    runWithReview(video, dir);
    QTableWidget* table = panel().cutTable();
    ASSERT_GE(table->rowCount(), 3);
    auto pictured = [&] {
        for (int row = 1; row < table->rowCount(); ++row) {
            for (int column : {4, 5}) {
                if (table->item(row, column)->icon().isNull()) return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(processEventsUntil(pictured));
    auto decoded = FrameReader::open(video, {0, 25});
    ASSERT_TRUE(decoded);
    // Each frame's mean green over every pixel, as the media layer decodes it.
    std::vector<long> frames;
    while (const VideoFrame* f = (*decoded)->next()) {
        long sum = 0;
        for (int y = 0; y < f->height(); ++y)
            for (int x = 0; x < f->width(); ++x) sum += f->rgbAt(x, y).g;
        frames.push_back(sum / (f->width() * f->height()));
    }
    for (int row = 1; row < table->rowCount(); ++row) {
        const std::int64_t cut = table->item(row, 3)->text().toLongLong();
        for (auto [column, frame] : {std::pair{4, cut - 1}, std::pair{5, cut}}) {
            const QImage image = table->item(row, column)->icon().pixmap(ReviewPanel::kThumbWidth, ReviewPanel::kThumbHeight).toImage();
            ASSERT_FALSE(image.isNull());
            long sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) sum += qGray(image.pixel(x, y));
            const long mean = sum / (image.width() * image.height());
            // Flat grey: the picture's level is the frame's, within the grain.
            EXPECT_LE(std::labs(mean - frames[static_cast<std::size_t>(frame)]), 3) << "row " << row << " frame " << frame;
        }
    }
}

TEST_F(WindowReview, DiscardAndARefusedWriteLeaveNoFile) {
    TempDir dir;
    runWithReview(videos::greySteps(), dir);
    const auto before = cuts().entries();
    // The name taken meanwhile: refused, the review stays with every cut.
    { std::ofstream(dir / "reel.mid") << "someone else's"; }
    press(panel().writeButton());
    EXPECT_TRUE(console().endsWith(QString::fromLatin1(msg::kNameTaken))) << console().toStdString();
    ASSERT_TRUE(root.controller().review().has_value());
    EXPECT_EQ(cuts().entries(), before);
    EXPECT_EQ(readFile(dir / "reel.mid"), "someone else's");
    // The folder gone: refused the same way, when the folder is pinned for the write.
    typeAtEnd(root.midiFileNameTextField, "2");
    std::filesystem::remove(dir / "reel.mid");
    std::filesystem::path gone = dir / "gone";
    std::filesystem::create_directory(gone);
    chooseFolder(q(gone));
    std::filesystem::remove(gone);
    press(panel().writeButton());
    const QString refusal = QString::fromLatin1(msg::kFolderError) + "No such file or directory\n";
    EXPECT_TRUE(console().endsWith(refusal)) << console().toStdString();
    ASSERT_TRUE(root.controller().review().has_value());
    EXPECT_EQ(cuts().entries(), before);

    press(panel().discardButton());
    EXPECT_EQ(finishRun(), ScanOutcome::Aborted);
    EXPECT_TRUE(console().endsWith(QString::fromLatin1(msg::kReviewDiscarded)));
    EXPECT_FALSE(root.reviewPanel()->isVisible());
    EXPECT_TRUE(root.runButton->isEnabled());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace kestrin::test
