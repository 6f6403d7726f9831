/*
 * Drives the controller through a Desk, whose view records what a window would show, from the
 * press of Run to the scan's completion. Refused requests must leave one message on the console
 * and start nothing; accepted ones print their distances, scan on a thread of their own and post
 * updates to the desk's queue. The view moves only as the test pumps that queue, with finishRun or
 * runUntil, so a test can abort, clear or inspect between updates. Settings, files and the abort
 * flag have to be arranged before the press or pump they are meant to affect.
 */
#include <unistd.h>

#include <fstream>
#include <functional>

#include "controller/messages.h"
#include "controller/run_request.h"
#include "support/desk.h"
#include "support/log_capture.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"

namespace kestrin {
namespace {

using namespace test;
using F = TimecodeField;

// The desk has no video either, yet only the timecodes are complained of, which shows that they
// are checked first. This refusal also returns before the controls are reset, unlike the later
// ones, after which the desk is idle.
TEST(RunRequest, IllegalTimecodesAreRefusedFirstAndTouchNothingElse) {
    Desk d;
    d.type(F::Start, "00:00:00:25");  // no such frame at 25 fps
    EXPECT_FALSE(d.controller.isTCvalid());
    // A window left as a run would leave it: this refusal must not tidy it up.
    d.view.running = true;
    d.view.sensitivityEnabled = false;
    d.controller.runPressed();
    EXPECT_EQ(d.view.console, msg::kIllegalTimecodes);
    EXPECT_TRUE(d.view.running);
    EXPECT_FALSE(d.view.sensitivityEnabled);
    EXPECT_FALSE(d.controller.isRunning());
}

// Neither a video nor a folder is chosen here. The console must equal the one message, so a
// request that went on to complain of the folder as well would fail.
TEST(RunRequest, WithNothingChosenOnlyTheVideoIsAskedFor) {
    Desk d;
    d.view.running = true;  // as a run leaves it
    d.controller.runPressed();
    EXPECT_EQ(d.view.console, msg::kNoVideo);
    EXPECT_TRUE(d.idle());
}

TEST(RunRequest, EachRefusalInItsOrder) {
    const auto video = videos::shots(videos::kShots25);
    using Arrange = std::function<void(Desk&)>;
    // These helpers return closures that hold their arguments by value, because the closures sit
    // in the table and run long after the helper's own parameters are gone.
    auto name = [](std::string n) -> Arrange { return [n](Desk& d) { d.name(n); }; };
    auto sensitivity = [](std::string s, bool keyframes) -> Arrange {
        return [s, keyframes](Desk& d) {
            d.sensitivity(s);
            if (keyframes) d.controller.modeButton(ScanMode::SeekKeyFrames);
        };
    };
    // The video start is fixed at 01:00:00:00 and the others move around it. At 25 fps a start of
    // 00:59:59:24 is one frame too early, and a session start of 01:00:00:01 is one frame too
    // late.
    auto timecodes = [](std::string session, std::string start, std::string end) -> Arrange {
        return [=](Desk& d) {
            d.type(F::SessionStart, session);
            d.type(F::VideoStart, "01:00:00:00");
            d.type(F::Start, start);
            d.type(F::End, end);
        };
    };
    // Puts something at the very path the run would write, adding ".mid" as the run does, and then
    // types the bare name. What is put there is up to the case: a file, a folder or a link to
    // nothing.
    auto existing = [](std::string n, std::function<void(const std::filesystem::path&)> make) -> Arrange {
        return [=](Desk& d) {
            make(d.dir / (n + ".mid"));
            d.name(n);
        };
    };
    // The path is made from the desk's own folder, which does not exist until the case runs, so
    // the table holds a function and not a path.
    auto folder = [](std::function<std::filesystem::path(const TempDir&)> make) -> Arrange {
        return [=](Desk& d) { d.controller.folderChosen(make(d.dir)); };
    };
    struct Case {
        const char* what;
        // True to choose the desk's own folder before the arranging step. The cases about folders
        // set it to false and choose one themselves, or none at all.
        bool folder;
        // May be empty, as in the case without a folder, so it is tested before it is called.
        Arrange arrange;
        std::string message;
    };
    // Each row spoils one thing in an otherwise acceptable request, so its message can have only
    // one cause. The name with a NUL is given its length, 8, since a plain literal would end at
    // the NUL and read "take", a legal name.
    const Case cases[] = {
        {"no folder", false, {}, msg::kNoFolder},
        {"empty name", true, name(""), msg::kEmptyName},
        {"slash", true, name("reel1/take1"), msg::kNameWithSlash},
        {"NUL", true, name(std::string("take\0one", 8)), msg::kNameWithSlash},
        {"dot", true, name("."), msg::kNameWithLeadingDot},
        {"dot dot", true, name(".."), msg::kNameWithLeadingDot},
        {"hidden name", true, name(".take1"), msg::kNameWithLeadingDot},
        {"the extension alone", true, name(".MID"), msg::kEmptyName},
        {"one byte too long for the file system", true, name(std::string(252, 'x')),
         "Midi File name cannot be longer than 251 bytes.\n"},
        {"missing folder", false, folder([](const TempDir& t) { return t / "gone"; }),
         std::string(msg::kFolderError) + "No such file or directory\n"},
        {"file as the folder", false,
         folder([](const TempDir& t) {
             std::ofstream(t / "notes.txt") << "x";
             return t / "notes.txt";
         }),
         std::string(msg::kFolderError) + "Not a directory\n"},
        {"folder that may not be written", false,
         folder([](const TempDir& t) -> std::filesystem::path {
             // Permissions do not stop root; procfs does, in words of its own.
             if (::geteuid() == 0) return "/proc/self";
             // The folder exists and can be entered and listed but not written to, so the refusal
             // has to come from a check of writing, not of existence.
             std::filesystem::create_directory(t / "locked");
             std::filesystem::permissions(t / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
             return t / "locked";
         }),
         std::string(msg::kFolderError) + (::geteuid() == 0 ? "Operation not permitted\n" : "Permission denied\n")},
        {"leading space", true, sensitivity(" 10", false), msg::kSensitivityNotDigits},
        {"minus", true, sensitivity("-1", false), msg::kSensitivityNotDigits},
        {"decimal point, key-frame mode", true, sensitivity("1.5", true), msg::kSensitivityNotDigits},
        {"empty sensitivity", true, sensitivity("", false), msg::kSensitivityEmpty},
        {"empty sensitivity, key-frame mode", true, sensitivity("", true), msg::kSensitivityEmpty},
        {"existing file", true, existing("take", [](auto p) { std::ofstream(p) << "x"; }), msg::kNameTaken},
        {"unreadable file", true,
         existing("locked",
                  [](auto p) {
                      // The temporary stream closes at the end of this statement, so the file is
                      // complete before its permissions go. The name must count as taken even
                      // though the file cannot be opened.
                      std::ofstream(p) << "x";
                      std::filesystem::permissions(p, std::filesystem::perms::none);
                  }),
         msg::kNameTaken},
        {"folder", true, existing("folder", [](auto p) { std::filesystem::create_directory(p); }), msg::kNameTaken},
        {"dangling link", true,
         existing("link", [](auto p) { std::filesystem::create_symlink(p.parent_path() / "nowhere", p); }),
         msg::kNameTaken},
        {"video before session", true, timecodes("01:00:00:01", "01:00:00:01", "01:00:01:00"), msg::kVideoBeforeSession},
        {"start before video", true, timecodes("01:00:00:00", "00:59:59:24", "01:00:01:00"), msg::kStartBeforeVideo},
        {"end at start", true, timecodes("01:00:00:00", "01:00:00:10", "01:00:00:10"), msg::kEndNotAfterStart},
        {"end before start", true, timecodes("01:00:00:00", "01:00:00:10", "01:00:00:09"), msg::kEndNotAfterStart},
        // 89 frames long from 01:00:00:00: its last frame is the first label it does not reach.
        {"start at the video's end", true, timecodes("01:00:00:00", "01:00:03:15", "01:00:04:00"),
         "START scan timecode must be BEFORE the END of your video (01:00:03:15). Please revise.\n"},
        {"start after the video's end", true, timecodes("01:00:00:00", "01:00:30:00", "01:00:40:00"),
         "START scan timecode must be BEFORE the END of your video (01:00:03:15). Please revise.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.chooseVideo(video);
        if (c.folder) d.controller.folderChosen(d.dir.path());
        // Comes before the arranging step, so that the timecode cases can type an end of their own
        // over the one set here.
        d.controller.useLastTCbutton(true);
        if (c.arrange) c.arrange(d);
        d.view.running = true;  // as a run leaves it
        d.controller.runPressed();
        // The whole console is compared, so a second complaint, or text left from choosing the
        // video, would fail the case.
        EXPECT_EQ(d.view.console, c.message);
        EXPECT_TRUE(d.idle());
        EXPECT_FALSE(std::filesystem::exists(d.dir / "take1.mid"));
    }
}

TEST(RunRequest, TheLongestNameAndAStartOnTheLastFrameAreAccepted) {
    Desk d;
    d.chooseJob(videos::shots(videos::kShots25));
    // With ".mid" this makes 255 bytes, the longest file name common Linux file systems take. The
    // table above refuses 252. The extension typed below must not count towards the 251, nor be
    // added twice.
    const std::string longest(251, 'x');
    d.name(longest + ".mid");
    d.type(TimecodeField::Start, "00:00:03:14");  // frame 89, the last of 0 to 89
    d.controller.runPressed();
    ASSERT_TRUE(d.controller.isRunning()) << d.view.console;
    d.finishRun();
    EXPECT_EQ(d.view.finished, ScanOutcome::Written) << d.view.console;
    EXPECT_TRUE(std::filesystem::exists(d.dir / (longest + ".mid")));
}

// The videos are three frames spread over a day: variable rate, so measured by time, here on
// 30 fps timecode. A whole day reaches 24:00:00:00, a label no clock shows, so an end within
// the day is typed.
TEST(RunRequest, VideosUpToTwentyFourHoursAreAccepted) {
    // Row 0 is 30 fps, so a day is 24 x 60 x 60 x 30 = 2592000 frames.
    auto choose = [](Desk& d, std::int64_t frames) {
        d.chooseVideo(videos::dayLong(frames));
        d.rate(0);
        d.controller.folderChosen(d.dir.path());
        d.controller.useLastTCbutton(true);
    };
    {
        Desk d;
        // One frame more than a day. The end typed below is legal and lies inside the video, so
        // the length alone can cause the refusal.
        choose(d, 2592001);
        EXPECT_EQ(d.controller.videoLengthOnTimecode(), 2592001);
        d.type(F::End, "23:00:00:00");
        d.controller.runPressed();
        EXPECT_EQ(d.view.console,
                  "The length of your video is 2592001 frames, which exceeds 24 hours. Check video format.\n");
        EXPECT_FALSE(d.controller.isRunning());
    }
    Desk d;
    choose(d, 2592000);
    EXPECT_EQ(d.controller.videoLengthOnTimecode(), 2592000);
    d.type(F::End, "23:00:00:00");
    d.controller.runPressed();
    ASSERT_TRUE(d.controller.isRunning()) << d.view.console;
    // Only three frames are really there to examine, so the scan is short in spite of the length.
    // The outcome is left unchecked, as this test is about acceptance.
    d.finishRun();
}

TEST(RunRequest, AnAcceptedRunShowsItsDistancesAndWritesTheFile) {
    Desk d;
    d.chooseJob(videos::shots(videos::kShots25));
    // Two seconds before the video, which is 50 frames at 25 fps. With the 90 frames scanned from
    // the video's start, session to end comes to 140, the last distance printed below.
    d.type(F::SessionStart, "00:59:58:00");
    d.type(F::VideoStart, "01:00:00:00");
    d.type(F::Start, "01:00:00:00");
    d.controller.useLastTCbutton(true);
    EXPECT_EQ(d.view.shown(F::End), "01:00:03:15");  // the frame after the last of 90
    d.name("take1.MID");     // an extension typed with the name is the one the file gets
    d.view.progress = 42.0;  // left from an earlier run
    // Has to exist before the press, since the line it counts is logged while the request is being
    // accepted.
    LogCapture log;
    d.controller.runPressed();
    ASSERT_TRUE(d.controller.isRunning());
    EXPECT_EQ(log.count("midi file has unique name."), 1);
    EXPECT_EQ(d.view.console, "session -> video: 50\nstart -> end: 90\nvideo -> start: 0\nsession -> end: 140\n"
                              "scanning...  \n\n");
    EXPECT_EQ(d.view.progress, 42.0);  // kept until the scan posts
    EXPECT_TRUE(d.view.running);
    EXPECT_FALSE(d.view.sensitivityEnabled);

    d.finishRun();
    EXPECT_EQ(d.view.finished, ScanOutcome::Written);
    // Success takes only the word "scanning..." off the console. The two spaces and two line ends
    // that followed it stay, and the final message comes after them.
    EXPECT_EQ(d.view.console, "session -> video: 50\nstart -> end: 90\nvideo -> start: 0\nsession -> end: 140\n"
                              "  \n\nSUCCESS! .mid file written\n" + (d.dir / "take1.mid").string() + "\n");
    EXPECT_TRUE(std::filesystem::exists(d.dir / "take1.mid"));
    // Would exist if ".MID" were not recognised as the extension because of its capitals.
    EXPECT_FALSE(std::filesystem::exists(d.dir / "take1.MID.mid"));
    EXPECT_TRUE(d.idle());
    EXPECT_EQ(d.view.cuts, 3);
    EXPECT_EQ(d.view.progress, 100.0);
}

// The end the video's length sets is the frame after the last, so the last frame is scanned too.
TEST(RunRequest, ScanningToTheEndReachesTheLastFrame) {
    for (const ScanMode mode : {ScanMode::CompareFrames, ScanMode::SeekKeyFrames}) {
        SCOPED_TRACE(scanModeInfo(mode).title);
        Desk d;
        d.chooseJob(videos::lastFrameCut());
        EXPECT_EQ(d.view.shown(F::End), "00:00:01:06");  // 31 frames at 25
        d.controller.modeButton(mode);
        d.controller.runPressed();
        ASSERT_TRUE(d.controller.isRunning()) << d.view.console;
        EXPECT_NE(d.view.console.find("start -> end: 31\n"), std::string::npos) << d.view.console;
        d.finishRun();
        ASSERT_EQ(d.view.finished, ScanOutcome::Written) << d.view.console;
        const auto file = readWithMidicsv(d.dir / "take1.mid");
        ASSERT_TRUE(file.ok) << file.error;
        ASSERT_FALSE(file.markerTicks.empty());
        // The video's only late cut is on frame 30, the last of 0 to 30. At 768 ticks a frame its
        // marker lies at 23040; an end one frame too early would lose it.
        EXPECT_EQ(file.markerTicks.back(), exactTick(3, 30));
    }
}

// The completion comes after every update the scan posted, however the scan ends.
TEST(RunRequest, CompletionFollowsTheLastUpdateInEveryOutcome) {
    struct Case {
        const char* what;
        std::function<void(Desk&)> arrange;
        bool abortEarly;
        ScanOutcome outcome;
        std::string ending;
    };
    const Case cases[] = {
        {"written", [](Desk&) {}, false, ScanOutcome::Written, "SUCCESS! .mid file written\n"},
        {"aborted", [](Desk&) {}, true, ScanOutcome::Aborted, "Process aborted.  .mid file not written.\n"},
        {"failed",
         [](Desk& d) {
             // Key-frame mode and a file cut to 100 bytes make the scan itself fail. The video was
             // already probed whole, so the request is still accepted.
             d.controller.modeButton(ScanMode::SeekKeyFrames);
             std::filesystem::resize_file(d.dir / "video.mp4", 100);
         },
         false, ScanOutcome::Failed,
         "Video cannot provide sample cursors, which are essential for Kestrin. Check your video's format.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        // A copy, because one case truncates the file and the other tests use the same video.
        std::filesystem::copy_file(videos::shots(videos::kShots25), d.dir / "video.mp4");
        d.chooseJob(d.dir / "video.mp4");
        c.arrange(d);
        d.controller.runPressed();
        ASSERT_TRUE(d.controller.isRunning());
        if (c.abortEarly) d.controller.abortPressed();
        // Every update the scan posts is shown before the completion: once the run has finished,
        // nothing that comes later may move the window again.
        d.finishRun();
        // A copy of everything on show at completion, to compare with the view once the queue has
        // been emptied.
        const RecordingView atCompletion = d.view;
        EXPECT_TRUE(d.idle());
        EXPECT_EQ(d.view.finished, c.outcome);
        // The path is added here because each case's desk has a folder of its own, unknown when
        // the table is built.
        const std::string ending =
            c.ending + (c.outcome == ScanOutcome::Written ? (d.dir / "take1.mid").string() + "\n" : "");
        // The size is tested first: the subtraction is unsigned and would wrap round on a console
        // shorter than the ending.
        EXPECT_TRUE(d.view.console.size() >= ending.size() &&
                    d.view.console.compare(d.view.console.size() - ending.size(), ending.size(), ending) == 0)
            << d.view.console;
        TestQueue& q = d.queue;
        bool drained = false;
        // Goes in behind whatever the scan has posted, so once it has run, any late update has had
        // its chance to move the view.
        q.post([&] { drained = true; });
        q.runUntil([&] { return drained; });
        EXPECT_EQ(d.view.progress, atCompletion.progress);
        EXPECT_EQ(d.view.cuts, atCompletion.cuts);
        EXPECT_EQ(d.view.console, atCompletion.console);
        EXPECT_EQ(c.outcome == ScanOutcome::Written, std::filesystem::exists(d.dir / "take1.mid"));
        // Only success removes the word, so an aborted or failed run still shows that a scan had
        // begun.
        if (c.outcome != ScanOutcome::Written) {
            EXPECT_NE(d.view.console.find("scanning..."), std::string::npos);
        }
    }
}

// Updates that come faster than the loop takes them are merged, never lost: a run that stops
// short leaves on show the last percentage its scan reported, which no completion restates.
TEST(RunRequest, ARunThatStopsShortShowsTheLastPercentageItReported) {
    struct Case {
        const char* what;
        bool abort;
        ScanOutcome outcome;
        std::int64_t unreported;  // examined frames after the last report
    };
    const Case cases[] = {
        // The frame that saw the stop flag is counted but not reported.
        {"aborted", true, ScanOutcome::Aborted, 1},
        // Replaced by a 20-frame video after the probe: the scan reports its last frame and ends.
        {"video cut short", false, ScanOutcome::WrittenShort, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        const auto video = d.dir / "video.mp4";
        std::filesystem::copy_file(videos::longPattern(), video);
        d.chooseJob(video);
        // Must come after the probe and before the press: the job keeps the length of the
        // 3000-frame video while the scan finds only 20 frames. The percentage then stops at 20 /
        // 3000 x 100, about 0.67.
        if (!c.abort) {
            std::filesystem::copy_file(videos::tinyShots(), video, std::filesystem::copy_options::overwrite_existing);
        }
        d.controller.runPressed();
        ASSERT_TRUE(d.controller.isRunning()) << d.view.console;
        if (c.abort) {
            // Waits for a first report, so that there is a percentage to keep on show when the
            // abort comes.
            d.queue.runUntil([&] { return d.view.progress > 0.0; });
            d.controller.abortPressed();
        }
        d.finishRun();
        ASSERT_EQ(d.view.finished, c.outcome) << d.view.console;
        ASSERT_TRUE(d.controller.lastScan());
        // If the scan stops having examined 41 frames, the last one saw the flag and 40 were
        // reported, so the aborted case expects 40 / 3000 of the whole.
        const auto reported = static_cast<double>(d.controller.lastScan()->examined - c.unreported);
        const auto whole = static_cast<double>(d.controller.job().scan.distanceToBeScanned);
        // An exact comparison of doubles: it holds only while the division and the multiplication
        // are done here in the same order as for the view.
        EXPECT_EQ(d.view.progress, reported / whole * 100.0);
        EXPECT_LT(d.view.progress, 100.0);
    }
}

TEST(RunRequest, AnAbortedRunDoesNotAbortTheNextOne) {
    Desk d;
    d.chooseJob(videos::shots(videos::kShots25));
    d.controller.runPressed();
    d.controller.abortPressed();
    d.controller.abortPressed();  // twice is once
    d.finishRun();
    EXPECT_EQ(d.view.finished, ScanOutcome::Aborted);
    EXPECT_TRUE(d.controller.abortFlag());  // stays set until the next run is accepted
    // Forgets the first run's outcome, so that the checks below can be met only by the second.
    d.view.finished.reset();
    d.controller.runPressed();
    // The flag must be down by the time the press returns, or the new scan would stop as the last
    // one did. The name take1 is free again because the aborted run wrote no file.
    EXPECT_FALSE(d.controller.abortFlag());
    d.finishRun();
    EXPECT_EQ(d.view.finished, ScanOutcome::Written);
    EXPECT_TRUE(std::filesystem::exists(d.dir / "take1.mid"));
}

TEST(RunRequest, ClearConsoleDuringARunAndTheScanThread) {
    Desk d;
    d.chooseJob(videos::shots(videos::kShots25));
    d.controller.runPressed();
    bool cleared = false;
    bool sawThread = false;
    d.queue.runUntil([&] { return d.view.finished.has_value(); },
                     [&] {
                         // Acts once, and only when a fifth of the scan is on show, so that there
                         // is progress to clear and the scan is still running.
                         if (cleared || d.view.progress < 20) return;
                         // The scan runs on a thread of its own with its queue's name.
                         for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
                             // Linux gives each thread's name in its comm file and cuts names to
                             // 15 characters; this one has 12 and is read whole.
                             std::ifstream comm(task.path() / "comm");
                             std::string name;
                             std::getline(comm, name);
                             sawThread = sawThread || name == "com.bgthread";
                         }
                         // Also removes the "scanning..." line that a successful end looks for, so
                         // the final message has to appear properly without it.
                         d.controller.clearConsole();
                         cleared = true;
                         // Checked inside the same callback, before the loop can show another
                         // update from the scan, which is still running.
                         EXPECT_EQ(d.view.console, "");
                         EXPECT_EQ(d.view.progress, 0.0);
                         EXPECT_EQ(d.view.cuts, 0);
                     });
    EXPECT_TRUE(cleared);
    EXPECT_TRUE(sawThread);
    // The scan's final message stands alone.
    EXPECT_EQ(d.view.console, "SUCCESS! .mid file written\n" + (d.dir / "take1.mid").string() + "\n");
    // Clearing put the percentage back to 0, but the scan's own count goes on, so the run still
    // ends at the full figure.
    EXPECT_EQ(d.view.progress, 100.0);
}

}  // namespace
}  // namespace kestrin
