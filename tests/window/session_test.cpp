// A kept session opened through the window: File > Open Session… and its panel, the question a
// changed video asks first, and a session file named on the command line.
#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "controller/messages.h"
#include "support/desk.h"
#include "window/application_main.h"
#include "window/main_window.h"
#include "window/review_panel.h"
#include "window/root_view_controller.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

QString q(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

// A review of `video` kept in `desk`'s folder as take1.kestrin, with a cut added by hand.
std::filesystem::path keptSession(Desk& desk, const std::filesystem::path& video) {
    desk.chooseJob(video);
    desk.controller.reviewBeforeWritingChanged(true);
    desk.controller.runPressed();
    desk.queue.runUntil([&] { return !desk.controller.isRunning(); });
    desk.controller.reviewCutAdded(20);
    return desk.dir / "take1.kestrin";
}

// The question a changed video asks, answered with the button titled `title`.
void answerQuestion(MainWindow& window, const QString& title) {
    QMessageBox* ask = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        ask = window.findChild<QMessageBox*>(QStringLiteral("sessionVideoChanged"));
        return ask && ask->isVisible();
    }));
    QAbstractButton* chosen = nullptr;
    for (QAbstractButton* b : ask->buttons()) {
        if (b->text().remove('&') == title) chosen = b;
    }
    ASSERT_NE(chosen, nullptr) << title.toStdString();
    press(chosen);
    ASSERT_TRUE(processEventsUntil([&] { return !window.findChild<QMessageBox*>(QStringLiteral("sessionVideoChanged")); }));
}

class WindowSession : public WindowTest {};

TEST_F(WindowSession, TheMenuOpensAKeptReviewAfterAskingAboutAChangedVideo) {
    Desk desk;
    const auto video = desk.dir / "reel.mp4";
    std::filesystem::copy_file(videos::shots(videos::kShots25), video);
    const auto session = keptSession(desk, video);
    std::filesystem::last_write_time(video, std::filesystem::last_write_time(video) + std::chrono::hours(2));

    for (const char* answer : {"Cancel", "Open Anyway"}) {
        SCOPED_TRACE(answer);
        QAction* open = window.openSessionAction();
        ASSERT_TRUE(open->isEnabled());
        open->trigger();
        QFileDialog* panel = shownPanel(window);
        ASSERT_NE(panel, nullptr);
        answerPanel(panel, q(session));
        answerQuestion(window, QString::fromLatin1(answer));
        EXPECT_TRUE(console().contains("its modification time changed")) << console().toStdString();
    }
    ASSERT_TRUE(root.controller().review().has_value()) << console().toStdString();
    EXPECT_EQ(root.controller().review()->cuts().entries(), desk.controller.review()->cuts().entries());
    EXPECT_TRUE(console().contains(QString::fromLatin1(msg::kSessionOpenedAnyway)));
    EXPECT_TRUE(root.reviewPanel()->isVisible());
    EXPECT_EQ(root.midiFileNameTextField->text(), "take1");
    EXPECT_FALSE(root.runButton->isEnabled());
    // While it is open, no other session.
    EXPECT_FALSE(root.sessionAvailable());

    // Written from the window, into the folder the session names.
    press(root.reviewPanel()->writeButton());
    EXPECT_EQ(finishRun(), ScanOutcome::Written) << console().toStdString();
    EXPECT_TRUE(std::filesystem::exists(desk.dir / "take1.mid"));
}

// "Open With" hands the session file over as the program's argument: opened as the menu opens it,
// and without a question when its video is as it was.
TEST_F(WindowSession, ASessionFileNamedOnTheCommandLineOpensItsReview) {
    Desk desk;
    const auto session = keptSession(desk, videos::shots(videos::kShots25));
    MainWindow fresh;
    fresh.show();
    chooseVideoFromArguments(*fresh.rootViewController(), {"kestrin", q(session)});
    const RootController& job = fresh.rootViewController()->controller();
    ASSERT_TRUE(job.review().has_value());
    EXPECT_EQ(job.phase(), Phase::Reviewing);
    EXPECT_EQ(job.review()->cuts().entries(), desk.controller.review()->cuts().entries());
    EXPECT_EQ(fresh.findChild<QMessageBox*>(QStringLiteral("sessionVideoChanged")), nullptr);
    EXPECT_EQ(fresh.rootViewController()->findChild<QLineEdit*>("videoPathField")->text(), q(videos::shots(videos::kShots25)));
}

}  // namespace
}  // namespace kestrin::test
