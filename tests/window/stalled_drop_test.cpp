// A video dragged from a mount whose disk has stalled: the drag-enter and drop handlers, on the
// main thread, never ask the file system, so the window keeps answering while every stat and
// open of that path waits; threads of their own take the wait.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <thread>

#include "stalled_file_system.h"
#include "support/temp_dir.h"
#include "support/video_catalogue.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

using WindowStalledDrop = WindowTest;

TEST_F(WindowStalledDrop, TheEventLoopAnswersWhileThePathsStatIsHeld) {
    TempDir mount;
    const auto video = mount / "reel1.mp4";
    std::filesystem::copy_file(videos::shots(videos::kShots25), video);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(video.string()))});
    const QPoint inside = root.rect().center();

    stalled::hold(mount.path().string());
    struct Release {
        ~Release() { stalled::release(); }
    } release;

    // Each handler returns at once, accepting the drag without knowing what the path is.
    QElapsedTimer clock;
    clock.start();
    QDragEnterEvent enter(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&root, &enter);
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(enter.isAccepted());
    clock.restart();
    QDropEvent drop(QPointF(inside), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&root, &drop);
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_TRUE(drop.isAccepted());

    // The loop keeps turning: a timer of 10 ms, many times over, never waits 100.
    qint64 longest = 0;
    int ticks = 0;
    QElapsedTimer gap;
    gap.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.restart());
        ++ticks;
    });
    timer.start(10);
    QTest::qWait(600);
    timer.stop();
    EXPECT_GE(ticks, 20);
    EXPECT_LT(longest, 100);
    // The path was asked for, and from another thread only.
    EXPECT_GT(stalled::callsHeld(), 0);
    EXPECT_FALSE(stalled::askedFrom(std::this_thread::get_id()));

    // Released, the video is chosen and measured.
    stalled::release();
    ASSERT_TRUE(processEventsUntil([&] { return root.controller().videoFile().has_value(); }));
    waitForProbe();
    ASSERT_TRUE(root.controller().videoFile().has_value());
    EXPECT_EQ(*root.controller().videoFile(), video);
}

}  // namespace
}  // namespace kestrin::test
