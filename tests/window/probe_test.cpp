// Choosing a video measures it off the window's main thread: a file that would block a read, a
// pipe say, leaves the window answering, and the refusal says why. What the probe found of the
// video's own timecode decides whether its button can type it.
#include <sys/stat.h>

#include <cstdio>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controller/messages.h"
#include "support/temp_dir.h"
#include "support/video_catalogue.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

using WindowProbe = WindowTest;

TEST_F(WindowProbe, APipeChosenAsTheVideoLeavesTheWindowAnswering) {
    TempDir dir;
    const auto pipe = dir / "reel1.mov";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // As a drop or a panel hands it over.
    root.videoChosen(QString::fromStdString(pipe.string()));
    EXPECT_FALSE(root.selectVideoButton->isEnabled());  // off until the probe is back
    waitForProbe();
    EXPECT_TRUE(console().endsWith(QString(msg::kNoVideoTrack) + "The file is a named pipe, not a regular file.\n"))
        << console().toStdString();
    for (QWidget* w : jobControls()) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(root.findChild<QLineEdit*>("videoPathField")->text(), QString());
}

TEST_F(WindowProbe, TheVideosTimecodeButtonTypesWhatTheVideoCarries) {
    QAbstractButton* button = control("useVideoTimecodeButton");
    chooseVideo(QString::fromStdString(videos::timecodedShots().string()));
    EXPECT_TRUE(console().contains("timecode in the file: 10:00:00:00\n")) << console().toStdString();
    ASSERT_TRUE(button->isEnabled());
    EXPECT_EQ(root.videoStartTextField->text(), "00:00:00:00");
    press(button);
    EXPECT_EQ(root.videoStartTextField->text(), "10:00:00:00");
    EXPECT_FALSE(isRed(root.videoStartTextField));

    // The next video carries none: the start that came with the last one's timecode goes, and
    // the console says so; one the user typed stays, and the console says that.
    chooseVideo(QString::fromStdString(videos::shots(videos::kShots25).string()));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(root.videoStartTextField->text(), "00:00:00:00");
    char line[200];
    std::snprintf(line, sizeof line, msg::kVideoStartCleared, "00:00:00:00");
    EXPECT_TRUE(console().endsWith(QString::fromLatin1(line))) << console().toStdString();
    typeAtEnd(root.videoStartTextField, "01000000");
    chooseVideo(QString::fromStdString(videos::shots(videos::kShots2997).string()));
    EXPECT_EQ(root.videoStartTextField->text(), "01:00:00;00");  // drop-frame: ";" before the frames
    std::snprintf(line, sizeof line, msg::kVideoStartKept, "01:00:00:00");
    EXPECT_TRUE(console().endsWith(QString::fromLatin1(line))) << console().toStdString();
}

}  // namespace
}  // namespace kestrin::test
