// The four timecode fields typed into as a person would: digits from the right, pasting,
// letters refused, red where the label does not exist at the rate, the clear buttons and the
// use-last-timecode toggle.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "controller/messages.h"
#include "support/video_catalogue.h"
#include "window/segmented_control.h"
#include "window_fixture.h"

namespace kestrin::test {
namespace {

using WindowTimecodeFields = WindowTest;

TEST_F(WindowTimecodeFields, DigitsEnterFromTheRight) {
    QLineEdit* start = root.startTextField;
    const std::pair<QString, QString> steps[] = {
        {"1", "00:00:00:01"}, {"2", "00:00:00:12"}, {"3", "00:00:01:23"}, {"4", "00:00:12:34"}};
    for (const auto& [key, shown] : steps) {
        typeAtEnd(start, key);
        EXPECT_EQ(start->text(), shown);
        EXPECT_EQ(start->cursorPosition(), shown.size());
    }
    QTest::keyClick(start, Qt::Key_Backspace);
    EXPECT_EQ(start->text(), "00:00:01:23");
    EXPECT_EQ(root.controller().timecode(TimecodeField::Start).second(), 1);
    EXPECT_EQ(root.controller().timecode(TimecodeField::Start).frame(), 23);
    // The other fields were read again and stay as they were.
    EXPECT_EQ(root.sessionStartTextField->text(), "00:00:00:00");
}

TEST_F(WindowTimecodeFields, PastedTextIsReadAsDigits) {
    const struct {
        QString pasted, shown;
        bool red;
    } cases[] = {
        {"1:2:3:4", "00:00:12:34", true},  // frame 34 at 30 fps
        {"01;00;00;00", "01:00:00:00", false},
        {"123456789", "23:45:67:89", true}, {"::;;", "00:00:00:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        pasteOver(root.videoStartTextField, c.pasted);
        EXPECT_EQ(root.videoStartTextField->text(), c.shown);
        EXPECT_EQ(isRed(root.videoStartTextField), c.red);
        EXPECT_EQ(root.controller().isTCvalid(), !c.red);
    }
    pasteOver(root.videoStartTextField, "1:2:3:4");
    QTest::keySequence(root.videoStartTextField, QKeySequence::SelectAll);
    QTest::keyClick(root.videoStartTextField, Qt::Key_Delete);
    EXPECT_EQ(root.videoStartTextField->text(), "00:00:00:00");
}

TEST_F(WindowTimecodeFields, ALetterPutsBackTheStoredForm) {
    selectRate("25");
    QLineEdit* end = root.endTextField;
    typeAtEnd(end, "125");  // 00:00:01:25 does not exist at 25 fps
    ASSERT_EQ(end->text(), "00:00:01:25");
    ASSERT_TRUE(isRed(end));
    for (const QString& letter : {QString("a"), QString("x"), QString(" ")}) {
        typeAtEnd(end, letter);
        EXPECT_EQ(end->text(), "00:00:01:25");
        EXPECT_TRUE(isRed(end));
    }
    EXPECT_EQ(root.controller().timecode(TimecodeField::End).frame(), 25);
    // A letter in the middle is refused the same way.
    end->setCursorPosition(3);
    QTest::keyClick(end, Qt::Key_Q);
    EXPECT_EQ(end->text(), "00:00:01:25");
}

TEST_F(WindowTimecodeFields, RedMarksALabelTheRateDoesNotHave) {
    const struct {
        QString rate, pasted;
        bool red;
    } cases[] = {
        {"25", "00:00:00:25", true},     {"25", "00:00:00:24", false},    {"30", "00:00:00:29", false},
        {"30", "00:00:00:30", true},     {"29.97 DF", "00:01:00:00", true}, {"29.97 DF", "00:01:00:01", true},
        {"29.97 DF", "00:01:00:02", false}, {"29.97 DF", "00:10:00:00", false}, {"24", "00:00:00:24", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.rate + " " + c.pasted).toStdString());
        selectRate(c.rate);
        pasteOver(root.sessionStartTextField, c.pasted);
        EXPECT_EQ(isRed(root.sessionStartTextField), c.red);
        EXPECT_EQ(root.controller().isTCvalid(), !c.red);
    }
}

TEST_F(WindowTimecodeFields, AnEditOrARateChangeChecksAllFourAgain) {
    typeAtEnd(root.sessionStartTextField, "29");  // fine at 30 fps
    ASSERT_FALSE(isRed(root.sessionStartTextField));
    // Another rate judges the fields at once: 25 fps has no frame 29.
    selectRate("25");
    EXPECT_TRUE(isRed(root.sessionStartTextField));
    EXPECT_FALSE(root.controller().isTCvalid());
    selectRate("30");
    EXPECT_FALSE(isRed(root.sessionStartTextField));
    EXPECT_TRUE(root.controller().isTCvalid());
    // A label drop-frame skips is red there and black again at 30, where Run takes it.
    press(root.sessionClearButton);
    typeAtEnd(root.endTextField, "10000");
    ASSERT_EQ(root.endTextField->text(), "00:01:00:00");
    selectRate("29.97 DF");
    EXPECT_TRUE(isRed(root.endTextField));
    selectRate("30");
    EXPECT_FALSE(isRed(root.endTextField));
    EXPECT_TRUE(root.controller().isTCvalid());
    press(root.runButton);
    EXPECT_EQ(console(), msg::kNoVideo);  // past the timecodes' test
    // An edit in one field judges all four; mending the red one turns it black at once.
    selectRate("25");
    typeAtEnd(root.sessionStartTextField, "25");
    ASSERT_TRUE(isRed(root.sessionStartTextField));
    typeAtEnd(root.videoStartTextField, "1");
    EXPECT_TRUE(isRed(root.sessionStartTextField));
    EXPECT_FALSE(root.controller().isTCvalid());
    QTest::keyClick(root.sessionStartTextField, Qt::Key_Backspace);
    EXPECT_EQ(root.sessionStartTextField->text(), "00:00:00:02");
    EXPECT_FALSE(isRed(root.sessionStartTextField));
    EXPECT_TRUE(root.controller().isTCvalid());
}

TEST_F(WindowTimecodeFields, ClearLeavesARedFieldRed) {
    selectRate("25");
    typeAtEnd(root.startTextField, "25");
    ASSERT_TRUE(isRed(root.startTextField));
    press(root.startClearButton);
    EXPECT_EQ(root.startTextField->text(), "00:00:00:00");
    EXPECT_TRUE(isRed(root.startTextField));
    EXPECT_FALSE(root.controller().isTCvalid());
    press(root.runButton);
    EXPECT_EQ(console(), msg::kIllegalTimecodes);
    // The next edit anywhere reads the cleared text and finds it fine.
    typeAtEnd(root.endTextField, "5");
    EXPECT_FALSE(isRed(root.startTextField));
    EXPECT_TRUE(root.controller().isTCvalid());
}

TEST_F(WindowTimecodeFields, ScanToTheEndIsOnAndNeedsAVideoToAct) {
    auto* useLast = qobject_cast<QCheckBox*>(control("useLastTCCheckBox"));
    ASSERT_NE(useLast, nullptr);
    EXPECT_TRUE(useLast->isChecked());  // on from the start, silently: there is no video yet
    EXPECT_EQ(console(), "");
    press(useLast);  // off: nothing at all
    EXPECT_FALSE(useLast->isChecked());
    EXPECT_EQ(console(), "");
    press(useLast);
    EXPECT_TRUE(useLast->isChecked());
    EXPECT_EQ(console(), msg::kSelectVideoFirst);
    EXPECT_EQ(root.endTextField->text(), "00:00:00:00");
}

TEST_F(WindowTimecodeFields, TheEndFollowsEveryVideoAndVideoStartWhileTheBoxIsOn) {
    // The length is the number of frames: the end is the frame after the last of 251.
    chooseVideo(QString::fromStdString(videos::grey251().string()));
    ASSERT_TRUE(console().contains("approx. video length: 00:00:10:01\n")) << console().toStdString();
    ASSERT_EQ(root.timeBaseSegmentedControl->selectedSegment(), 3);  // 25 fps, from the probe
    EXPECT_EQ(root.endTextField->text(), "00:00:10:01");
    // The video start moves the end with it, and the scan start too, untyped as it is.
    typeAtEnd(root.videoStartTextField, "01000000");
    ASSERT_EQ(root.videoStartTextField->text(), "01:00:00:00");
    EXPECT_EQ(root.startTextField->text(), "01:00:00:00");
    EXPECT_EQ(root.endTextField->text(), "01:00:10:01");
    // Another video: another end, at once.
    chooseVideo(QString::fromStdString(videos::shots(videos::kShots25).string()));
    EXPECT_EQ(root.endTextField->text(), "01:00:03:15");
    press(root.videoClearButton);
    EXPECT_EQ(root.startTextField->text(), "00:00:00:00");
    EXPECT_EQ(root.endTextField->text(), "00:00:03:15");
    // A typed scan start is the user's; a cleared or typed end turns the box off.
    typeAtEnd(root.startTextField, "10");
    typeAtEnd(root.videoStartTextField, "5");
    EXPECT_EQ(root.startTextField->text(), "00:00:00:10");
    EXPECT_EQ(root.endTextField->text(), "00:00:03:20");
    press(root.endClearButton);
    EXPECT_FALSE(qobject_cast<QCheckBox*>(control("useLastTCCheckBox"))->isChecked());
    EXPECT_EQ(root.endTextField->text(), "00:00:00:00");
    press(control("useLastTCCheckBox"));
    EXPECT_EQ(root.endTextField->text(), "00:00:03:20");
}

TEST_F(WindowTimecodeFields, DigitsEnterAtTheRightWhereverTheFieldWasClicked) {
    QLineEdit* video = root.videoStartTextField;
    const std::pair<QString, QString> steps[] = {{"1", "00:00:00:01"}, {"2", "00:00:00:12"}, {"3", "00:00:01:23"}};
    // Clicked on its left half, as a person clicks on the hours.
    QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(video->width() / 5, video->height() / 2));
    ASSERT_LT(video->cursorPosition(), 5);
    for (const auto& [key, shown] : steps) {
        QTest::keyClicks(video, key);
        EXPECT_EQ(video->text(), shown);
    }
    press(root.videoClearButton);
    QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(video->width() / 2, video->height() / 2));
    QTest::keyClicks(video, QStringLiteral("1000000"));
    EXPECT_EQ(video->text(), "01:00:00:00");
    // A backspace takes the last digit, wherever the insertion point is.
    QTest::mouseClick(video, Qt::LeftButton, {}, QPoint(video->width() / 5, video->height() / 2));
    QTest::keyClick(video, Qt::Key_Backspace);
    EXPECT_EQ(video->text(), "00:10:00:00");
}

// At drop-frame the fields write ";" before the frames, as editors do; the digits enter and are
// read as at any rate, and the labels the job holds (and the marker file) are unchanged.
TEST_F(WindowTimecodeFields, DropFrameLabelsShowASemicolonBeforeTheFrames) {
    typeAtEnd(root.sessionStartTextField, "1000000");
    selectRate("29.97 DF");
    EXPECT_EQ(root.sessionStartTextField->text(), "01:00:00;00");
    EXPECT_EQ(root.endTextField->text(), "00:00:00;00");
    typeAtEnd(root.sessionStartTextField, "2");
    EXPECT_EQ(root.sessionStartTextField->text(), "10:00:00;02");
    EXPECT_EQ(Timecode::tcToString(root.controller().timecode(TimecodeField::SessionStart)).text, "10:00:00:02");
    QTest::keyClick(root.sessionStartTextField, Qt::Key_Backspace);
    EXPECT_EQ(root.sessionStartTextField->text(), "01:00:00;00");
    selectRate("29.97");
    EXPECT_EQ(root.sessionStartTextField->text(), "01:00:00:00");
}

}  // namespace
}  // namespace kestrin::test
