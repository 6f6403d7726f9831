// Choosing a video measures it off the window's main thread: a file that would block a read, a
// pipe say, leaves the window answering, and the refusal says why.
#include <sys/stat.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "controller/messages.h"
#include "support/temp_dir.h"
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

}  // namespace
}  // namespace kestrin::test
