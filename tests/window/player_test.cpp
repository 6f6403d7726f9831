// The review's player through the window's own keys, buttons and strip: after every move the
// picture shown is the media layer's frame at the position, with its number and timecode beside
// it; playing advances, the picture follows the sound's clock, the loop comes round, and a video
// without sound says so once.
#include <QApplication>
#include <QAudioDevice>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMediaDevices>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "controller/messages.h"
#include "controller/review.h"
#include "cutlist/marks.h"
#include "scan/playback.h"
#include "support/temp_dir.h"
#include "support/video_catalogue.h"
#include "window/player.h"
#include "window/preview_view.h"
#include "window/review_panel.h"
#include "window/signal_strip.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

GridAverages averagesOf(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_RGB888);
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = image.constScanLine(y);
        picture.rgb.insert(picture.rgb.end(), line, line + image.width() * 3);
    }
    return gridAverages(picture).value_or(GridAverages{-1, -1, -1});
}

class WindowPlayer : public WindowTest {
protected:
    void openReview(const std::filesystem::path& video, const TempDir& dir) {
        runWithReviewInto(q(video), q(dir.path()));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        panel().cutTable()->setFocus();
        QApplication::processEvents();
    }

    ReviewPanel& panel() { return *root.reviewPanel(); }
    Player& player() { return *panel().player(); }
    const Review& review() { return *root.controller().review(); }
    void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

    // The media layer's own picture of the frame at `position`.
    GridAverages mediaFrame(std::int64_t position) {
        auto stream = PictureStream::open(review().job().scan, review().videoFrame(position), 640, 360);
        EXPECT_TRUE(stream);
        const Picture* picture = stream ? (*stream)->next() : nullptr;
        EXPECT_NE(picture, nullptr) << position;
        return picture ? *gridAverages(*picture) : GridAverages{};
    }

    // The large picture of the position's frame has come, is that frame, and is named beside it.
    void expectShownIsPosition(const std::string& after) {
        const std::int64_t position = player().position();
        EXPECT_EQ(panel().shownFrame(), position) << after;
        const std::int64_t videoFrame = review().videoFrame(position);
        ASSERT_TRUE(processEventsUntil([&] { return panel().preview()->pictureFrame() == videoFrame; }))
            << after << ": no picture of frame " << videoFrame;
        EXPECT_EQ(averagesOf(panel().preview()->picture()), mediaFrame(position)) << after << ", frame " << videoFrame;
        const QString label = panel().findChild<QLabel*>(QStringLiteral("shownFrameLabel"))->text();
        EXPECT_TRUE(label.contains(QString::number(videoFrame))) << after << ": " << label.toStdString();
        EXPECT_TRUE(label.contains(QString::fromStdString(review().sessionTimecode(position)))) << after;
    }
};

TEST_F(WindowPlayer, AfterEveryKeyThePictureIsTheFrameOfThePosition) {
    TempDir dir;
    openReview(videos::shotsWithSound(), dir);
    const std::vector<std::int64_t> marks = panel().marks();
    for (std::int64_t join : {16, 32, 48, 64, 80}) ASSERT_TRUE(std::binary_search(marks.begin(), marks.end(), join)) << join;
    const std::int64_t last = review().cuts().frameCount() - 1;
    ASSERT_EQ(last, 95);
    expectShownIsPosition("opening");

    player().setPosition(20);
    struct Step {
        Qt::Key key;
        std::int64_t position;
    };
    const Step steps[] = {
        {Qt::Key_Right, 21}, {Qt::Key_Right, 22}, {Qt::Key_Left, 21}, {Qt::Key_Down, 32}, {Qt::Key_Down, 48},
        {Qt::Key_Up, 32},    {Qt::Key_Left, 31},  {Qt::Key_Up, 16},   {Qt::Key_End, last}, {Qt::Key_Right, last},
        {Qt::Key_Up, 80},    {Qt::Key_Home, 0},   {Qt::Key_Left, 0},  {Qt::Key_Down, markAfter(marks, 0).value()},
    };
    for (const Step& s : steps) {
        key(s.key);
        const std::string after = "after " + QKeySequence(s.key).toString().toStdString();
        ASSERT_EQ(player().position(), s.position) << after;
        expectShownIsPosition(after);
        // Up and Down select the cut they land on.
        if (s.key == Qt::Key_Up || s.key == Qt::Key_Down) {
            EXPECT_EQ(review().cuts().entries()[static_cast<std::size_t>(panel().currentCut())].frame, s.position);
        }
    }

    // A cut selected in the list moves the position to it.
    const int row = panel().cutTable()->rowCount() - 2;
    panel().cutTable()->setCurrentCell(row, ReviewPanel::Number);
    EXPECT_EQ(player().position(), review().cuts().entries()[static_cast<std::size_t>(row)].frame);
    expectShownIsPosition("a cut selected");

    // A click on the strip, and a drag along it, move the position with the mouse.
    SignalStrip* strip = panel().strip();
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->columnOf(40), strip->height() / 2));
    EXPECT_EQ(player().position(), 40);
    expectShownIsPosition("a click on the strip");
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(strip->columnOf(50), strip->height() / 2));
    QMouseEvent drag(QEvent::MouseMove, QPointF(strip->columnOf(70), strip->height() / 2), strip->mapToGlobal(QPointF(strip->columnOf(70), strip->height() / 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &drag);
    EXPECT_EQ(player().position(), 70);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(strip->columnOf(70), strip->height() / 2));
    expectShownIsPosition("a drag along the strip");

    // L plays on from the position, K stops it where it got to; J plays backwards.
    player().setPosition(10);
    key(Qt::Key_L);
    EXPECT_TRUE(player().playing());
    EXPECT_EQ(player().speed(), 1);
    ASSERT_TRUE(processEventsUntil([&] { return player().position() >= 14; }));
    key(Qt::Key_L);
    EXPECT_EQ(player().speed(), 2) << "L again plays twice as fast";
    EXPECT_EQ(panel().playButton()->text(), QStringLiteral("❚❚ 2×"));
    key(Qt::Key_K);
    EXPECT_FALSE(player().playing());
    EXPECT_EQ(panel().playButton()->text(), QStringLiteral("▶"));
    expectShownIsPosition("playing, then K");
    player().setPosition(60);
    key(Qt::Key_J);
    EXPECT_EQ(player().speed(), -1);
    ASSERT_TRUE(processEventsUntil([&] { return player().position() <= 56; }));
    key(Qt::Key_K);
    EXPECT_FALSE(player().playing());
    expectShownIsPosition("backwards, then K");
    // Played to the end, it stops on the last frame.
    player().setPosition(90);
    press(panel().playButton());
    ASSERT_TRUE(processEventsUntil([&] { return !player().playing(); }));
    EXPECT_EQ(player().position(), last);
    expectShownIsPosition("played to the end");
}

TEST_F(WindowPlayer, ThePictureIsTheFrameUnderTheSoundsClock) {
    TempDir dir;
    openReview(videos::shotsWithSound(), dir);
    const VideoTiming& timing = review().job().scan.video;
    // Forwards in steps smaller and larger than a frame, across a key frame, and back.
    for (const double seconds : {0.0, 0.03, 0.041, 0.45, 0.5, 0.52, 1.27, 1.28, 3.0, 0.9, 3.83, 5.0}) {
        player().followClock(seconds);
        const std::int64_t frame = std::min<std::int64_t>(frameAtSeconds(timing, seconds), 95);
        const std::string at = "at " + std::to_string(seconds) + " s";
        ASSERT_EQ(player().position(), frame) << at;
        // Shown at once, not a frame later: the picture is decoded before the position moves.
        ASSERT_EQ(panel().preview()->pictureFrame(), review().videoFrame(frame)) << at;
        EXPECT_EQ(averagesOf(panel().preview()->picture()), mediaFrame(frame)) << at;
        // Within the frame: it started at or before the clock, the next starts after it.
        EXPECT_LE(secondsOfFrame(timing, frame), std::max(0.0, seconds) + 1e-9) << at;
        if (frame < 95) {
            EXPECT_GT(secondsOfFrame(timing, frame + 1), seconds) << at;
        }
    }
}

TEST_F(WindowPlayer, TheLoopPlaysRoundTheStretchBetweenTheMarksEitherSide) {
    TempDir dir;
    openReview(videos::shotsWithSound(), dir);
    player().setPosition(20);
    press(panel().loopButton());
    ASSERT_TRUE(player().loop().has_value());
    EXPECT_EQ(*player().loop(), (Stretch{16, 32}));
    key(Qt::Key_L);
    // The clock past the stretch's end brings the picture back to its start.
    player().followClock(secondsOfFrame(review().job().scan.video, review().videoFrame(32)));
    EXPECT_EQ(player().position(), 16);
    ASSERT_TRUE(processEventsUntil([&] { return player().position() >= 18; }));
    key(Qt::Key_K);
    // Taken out of the stretch, the loop moves with the position; the key turns it off.
    player().setPosition(50);
    EXPECT_EQ(*player().loop(), (Stretch{48, 64}));
    key(Qt::Key_Backslash);
    EXPECT_FALSE(player().loop().has_value());
    EXPECT_FALSE(panel().loopButton()->isChecked());
}

TEST_F(WindowPlayer, PlayingSilentSaysWhyOnce) {
    TempDir dir;
    // The video has no sound track.
    openReview(videos::twelveShots(), dir);
    const QString noTrack = QString::fromLatin1(msg::kPlayingNoSoundTrack);
    for (int i = 0; i < 2; ++i) {
        key(Qt::Key_L);
        ASSERT_TRUE(processEventsUntil([&] { return player().position() >= 3; }));
        key(Qt::Key_K);
        player().setPosition(0);
    }
    EXPECT_EQ(console().count(noTrack), 1) << console().toStdString();
    press(panel().discardButton());
    outcome.reset();

    // A video with sound, on a machine with no audio output, says that instead.
    TempDir other;
    openReview(videos::shotsWithSound(), other);
    key(Qt::Key_L);
    ASSERT_TRUE(processEventsUntil([&] { return player().position() >= 3; }));
    key(Qt::Key_K);
    const bool noDevice = QMediaDevices::defaultAudioOutput().isNull();
    EXPECT_EQ(console().count(QString::fromLatin1(msg::kPlayingNoAudioOutput)), noDevice ? 1 : 0) << console().toStdString();
}

// Every container's frames as the scan numbers them, on either side of two joins, where a frame
// off by one shows another shot.
TEST_F(WindowPlayer, InEveryContainerThePictureIsTheScansFrameOfThatNumber) {
    for (const auto& c : videos::containerVideos()) {
        if (c.shots != &videos::kFourShots) continue;
        TempDir dir;
        openReview(c.make(), dir);
        ASSERT_TRUE(root.controller().review().has_value()) << c.what;
        for (std::int64_t p : {38, 96}) {
            player().setPosition(p);
            expectShownIsPosition(std::string(c.what) + " set " + std::to_string(p));
            for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left}) {
                key(k);
                expectShownIsPosition(std::string(c.what) + " " + QKeySequence(k).toString().toStdString() + " at " + std::to_string(player().position()));
            }
        }
        press(panel().discardButton());
        outcome.reset();
    }
}

}  // namespace
}  // namespace kestrin::test
