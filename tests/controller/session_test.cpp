// The review kept in its session file: rewritten on every edit, never half written, opened
// again on another controller as it was, and refused or questioned when it or its video is not
// what it was.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "controller/messages.h"
#include "controller/session_file.h"
#include "controller/session_video.h"
#include "markerfile/replaced_file.h"
#include "scan/video_probe.h"
#include "support/desk.h"

namespace kestrin {
namespace {

using namespace test;
using Opening = RootController::SessionOpening;

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A review of `video` open on the desk, its session kept as take1.kestrin in the desk's folder;
// at the rate of `row` when one is given, else the video's.
void openReview(Desk& d, const std::filesystem::path& video, ScanMode mode, std::optional<std::size_t> row = std::nullopt) {
    d.chooseJob(video);
    if (row) d.rate(*row);
    d.controller.modeButton(mode);
    d.controller.reviewBeforeWritingChanged(true);
    d.controller.runPressed();
    d.queue.runUntil([&] { return !d.controller.isRunning(); });
    ASSERT_EQ(d.controller.phase(), Phase::Reviewing) << d.view.console;
    ASSERT_EQ(d.controller.sessionFile(), d.dir / "take1.kestrin");
}

// Everything a reopened review must give back.
void expectSameReview(const Review& a, const Review& b) {
    EXPECT_EQ(a.cuts().edits(), b.cuts().edits());
    EXPECT_EQ(a.cuts().entries(), b.cuts().entries());
    EXPECT_EQ(a.cuts().transitions().size(), b.cuts().transitions().size());
    EXPECT_EQ(a.importantFrames(), b.importantFrames());
    EXPECT_EQ(a.splitFrames(), b.splitFrames());
    EXPECT_EQ(a.tempo(), b.tempo());
    EXPECT_EQ(a.spotting(), b.spotting());
    EXPECT_EQ(a.job().rateRow, b.job().rateRow);
    EXPECT_EQ(a.job().mode, b.job().mode);
    EXPECT_EQ(a.job().scan.videoFile, b.job().scan.videoFile);
    EXPECT_EQ(a.sessionTimecode(0), b.sessionTimecode(0));
}

// A review edited every way a front can, kept, opened on a fresh controller and written there:
// the same review, and the same marker and tempo files byte for byte as the original writes.
TEST(Session, AReopenedReviewWritesTheSameFilesAsTheOneItCameFrom) {
    struct Case {
        ScanMode mode;
        std::size_t row;  // 30 fps for the 25 fps video: its markers placed by time
    };
    for (const auto [mode, row] : {Case{ScanMode::CompareFrames, 3}, Case{ScanMode::DetectShots, 3},
                                   Case{ScanMode::SeekKeyFrames, 3}, Case{ScanMode::CompareFrames, 0}}) {
        SCOPED_TRACE(std::string(scanModeInfo(mode).token) + " at row " + std::to_string(row));
        Desk original;
        original.type(TimecodeField::SessionStart, "00595800");
        original.type(TimecodeField::VideoStart, "01000000");
        original.controller.markerNamesChanged(MarkerNames::Numbered);
        openReview(original, videos::shots(videos::kShots25), mode, row);
        RootController& c = original.controller;
        EXPECT_EQ(c.review()->job().placedByTime.has_value(), row == 0);
        if (c.review()->cuts().hasThreshold()) original.sensitivity(mode == ScanMode::DetectShots ? "10" : "8");
        ASSERT_GE(c.review()->cuts().entries().size(), 2u) << original.view.console;
        c.reviewCutAdded(70);
        c.reviewCutAdded(10);
        c.reviewNudged(1, 2);
        c.reviewImportantToggled(1);
        c.reviewSplitToggled(2);
        c.reviewTicked(0, false);
        c.reviewCutAdded(80);
        c.reviewCutRemoved(c.review()->cuts().entries().size() - 1);
        // And one the detector found, which a new threshold must not bring back.
        const auto& entries = c.review()->cuts().entries();
        for (std::size_t i = 1; i < entries.size(); ++i) {
            if (!entries[i].manual) {
                c.reviewCutRemoved(i);
                break;
            }
        }
        TempoChoice tempo;
        tempo.search.rateRow = row;
        tempo.sections = {{0, 120.0}, {1, 96.5}};
        tempo.important = {1};
        c.reviewTempoChosen(tempo);
        c.exportsChanged({.csv = true});
        c.reviewReelChanged(2);
        c.reviewHitDropped(12);
        c.reviewHitRenamed(0, "Door slam");
        c.reviewHitDropped(64);
        c.reviewCueIn(5);
        c.reviewCueOut(40);
        c.reviewCueTitled(0, "Opening");
        c.reviewCueNoted(0, "strings only");
        c.reviewCueIn(44);
        ASSERT_EQ(c.review()->spotting(), Spotting(2, {{12, "Door slam"}, {64, "Hit 2"}},
                                                   {{5, 40, 1, "Opening", "strings only"}, {44, std::nullopt, 2, "", ""}}));

        Desk reopened;
        ASSERT_EQ(reopened.controller.openSession(original.dir / "take1.kestrin"), Opening::Opened) << reopened.view.console;
        EXPECT_EQ(reopened.controller.phase(), Phase::Reviewing);
        ASSERT_TRUE(reopened.controller.review().has_value());
        expectSameReview(*c.review(), *reopened.controller.review());
        EXPECT_EQ(reopened.controller.mode(), mode);
        EXPECT_EQ(reopened.controller.rateRow(), row);
        EXPECT_EQ(reopened.view.sensitivity, original.view.sensitivity);
        EXPECT_EQ(reopened.view.fieldText[0], "00:59:58:00");
        EXPECT_EQ(reopened.controller.exports().csv, true);
        EXPECT_EQ(reopened.controller.videoFile(), videos::shots(videos::kShots25));
        EXPECT_EQ(reopened.view.cuts, original.view.cuts);
        EXPECT_NE(reopened.view.console.find(msg::kReviewOpen), std::string::npos);

        reopened.controller.folderChosen(reopened.dir.path());
        reopened.controller.reviewWritePressed();
        ASSERT_EQ(reopened.view.finished, ScanOutcome::Written) << reopened.view.console;
        c.reviewWritePressed();
        ASSERT_EQ(original.view.finished, ScanOutcome::Written) << original.view.console;
        for (const char* file : {"take1.mid", "take1-tempo.mid", "take1.csv"}) {
            ASSERT_TRUE(std::filesystem::exists(original.dir / file)) << file << "\n" << original.view.console;
            EXPECT_EQ(bytesOf(reopened.dir / file), bytesOf(original.dir / file)) << file;
        }
        // The written review leaves its session for another time.
        EXPECT_TRUE(std::filesystem::exists(original.dir / "take1.kestrin"));
    }
}

// A reopened session goes on being kept where it was found: an edit there is in the file.
TEST(Session, AReopenedReviewIsKeptWhereItWasFound) {
    Desk original;
    openReview(original, videos::shots(videos::kShots25), ScanMode::CompareFrames);
    const auto file = original.dir / "take1.kestrin";
    Desk second;
    ASSERT_EQ(second.controller.openSession(file), Opening::Opened) << second.view.console;
    EXPECT_EQ(second.controller.sessionFile(), file);
    second.controller.reviewCutAdded(3);
    Desk third;
    ASSERT_EQ(third.controller.openSession(file), Opening::Opened) << third.view.console;
    expectSameReview(*second.controller.review(), *third.controller.review());
    // Not while a review is open: a session starts from idle, as a run does.
    EXPECT_EQ(third.controller.openSession(file), Opening::Busy);
}

// A save killed half way through, in a child process, leaves the session as the edit before it
// left it, readable; the staged file it was writing is the proof it was stopped mid-write.
TEST(Session, AWriteKilledHalfWayLeavesThePreviousSession) {
    Desk d;
    openReview(d, videos::shots(videos::kShots25), ScanMode::CompareFrames);
    d.controller.reviewCutAdded(5);
    const auto file = d.dir / "take1.kestrin";
    const std::string before = bytesOf(file);
    ASSERT_FALSE(before.empty());

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static int signalFd;
        signalFd = ready[1];
        replaceFileHalfWritten = [] {
            const char byte = 1;
            (void)!::write(signalFd, &byte, 1);
            for (;;) ::pause();
        };
        d.controller.reviewCutAdded(60);
        ::_exit(3);  // the write got past the hook: the parent sees the pipe close instead
    }
    ::close(ready[1]);
    char byte = 0;
    const bool stopped = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(stopped) << "the child never reached the middle of its write";
    EXPECT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(bytesOf(file), before);
    std::vector<std::filesystem::path> staged;
    for (const auto& entry : std::filesystem::directory_iterator(d.dir.path())) {
        if (entry.path().filename().string().starts_with(".take1.kestrin.")) staged.push_back(entry.path());
    }
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_GT(std::filesystem::file_size(staged[0]), 0u);
    EXPECT_LT(std::filesystem::file_size(staged[0]), before.size() + 20);

    Desk later;
    ASSERT_EQ(later.controller.openSession(file), Opening::Opened) << later.view.console;
    expectSameReview(*d.controller.review(), *later.controller.review());
    for (const auto& e : later.controller.review()->cuts().entries()) EXPECT_NE(e.frame, 60);
    // Opened again, the session takes what the killed save left with it, and nothing else.
    EXPECT_FALSE(std::filesystem::exists(staged[0]));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(d.dir.path())) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"take1.kestrin", "take1.kestrin-signal"}));
}

// A session whose video is missing or not the file it was is told, and opens only when asked
// to anyway: then as it was saved, whatever the file holds now.
TEST(Session, AChangedOrMissingVideoIsToldBeforeTheSessionOpens) {
    struct Case {
        const char* what;
        void (*change)(const std::filesystem::path& video);
        const char* words;  // in the warning; nullptr: the missing video's
    };
    const Case cases[] = {
        {"touched", [](const std::filesystem::path& v) {
             std::filesystem::last_write_time(v, std::filesystem::last_write_time(v) + std::chrono::hours(1));
         }, "its modification time changed"},
        {"replaced", [](const std::filesystem::path& v) {
             std::filesystem::copy_file(videos::shots(videos::kShots2997), v, std::filesystem::copy_options::overwrite_existing);
         }, "its size, its modification time and its first frames changed"},
        {"removed", [](const std::filesystem::path& v) { std::filesystem::remove(v); }, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Desk original;
        const auto video = original.dir / "picture.mp4";
        std::filesystem::copy_file(videos::shots(videos::kShots25), video);
        openReview(original, video, ScanMode::CompareFrames);
        original.controller.reviewCutAdded(20);
        const auto file = original.dir / "take1.kestrin";
        {
            Desk unchanged;
            EXPECT_EQ(unchanged.controller.openSession(file), Opening::Opened) << unchanged.view.console;
            EXPECT_EQ(unchanged.view.console.find("Warning"), std::string::npos) << unchanged.view.console;
        }
        k.change(video);

        Desk asked;
        EXPECT_EQ(asked.controller.openSession(file), Opening::VideoChanged) << asked.view.console;
        EXPECT_EQ(asked.controller.phase(), Phase::Idle);
        EXPECT_FALSE(asked.controller.review().has_value());
        const std::string warning = k.words ? "Warning: the video of this session, " + video.string() +
                                                  ", is not as it was when the session was saved: " + k.words + ".\n"
                                            : "Warning: the video of this session, " + video.string() +
                                                  ", is missing or cannot be read.\n";
        EXPECT_NE(asked.view.console.find(warning), std::string::npos) << asked.view.console;

        ASSERT_EQ(asked.controller.openSession(file, true), Opening::Opened) << asked.view.console;
        EXPECT_NE(asked.view.console.find(msg::kSessionOpenedAnyway), std::string::npos) << asked.view.console;
        expectSameReview(*original.controller.review(), *asked.controller.review());
        EXPECT_EQ(asked.controller.videoFile().has_value(), k.words != nullptr);
        // Still the session of the video it was made from: the next opening asks again.
        asked.controller.reviewWritePressed();
        EXPECT_EQ(asked.view.finished, ScanOutcome::Written) << asked.view.console;
        EXPECT_EQ(asked.controller.openSession(file), Opening::VideoChanged);
        // Discarded, the review leaves no session behind.
        ASSERT_EQ(asked.controller.openSession(file, true), Opening::Opened);
        asked.controller.reviewDiscardPressed();
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_FALSE(std::filesystem::exists(signalFileOf(file)));
    }
}

// A video's mark is the same at every reading of the same file, and another picture is told by
// its first frames alone, whatever its size and time say.
TEST(Session, AVideosMarkTellsWhatChanged) {
    const auto markOf = [](const std::filesystem::path& video) {
        const auto probe = probeVideo(video);
        EXPECT_TRUE(probe.ok());
        return markVideo(video, videoTimingOf(*probe));
    };
    const auto shots = markOf(videos::shots(videos::kShots25));
    const auto grey = markOf(videos::greySteps());
    ASSERT_TRUE(shots.ok() && grey.ok());
    EXPECT_EQ(shots->firstFrames.size(), static_cast<std::size_t>(kMarkedFrames));
    EXPECT_EQ(*markOf(videos::shots(videos::kShots25)), *shots);

    VideoMark otherPicture = *shots;
    otherPicture.firstFrames = grey->firstFrames;
    VideoMark otherSize = *shots, otherTime = *shots;
    otherSize.size += 1;
    otherTime.modifiedNs += 1;
    struct Case {
        const char* what;
        Result<VideoMark> now;
        bool missing, size, time, picture;
        const char* words;
    };
    const Case cases[] = {
        {"the same", *shots, false, false, false, false, ""},
        {"another picture", otherPicture, false, false, false, true, "its first frames"},
        {"another size", otherSize, false, true, false, false, "its size"},
        {"another time", otherTime, false, false, true, false, "its modification time"},
        {"another video", *grey, false, true, true, true, "its size, its modification time and its first frames"},
        {"gone", Error{ErrorKind::NotFound, "it is not there"}, true, false, false, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const VideoChange change = videoChange(*shots, k.now);
        EXPECT_EQ(change.missing, k.missing);
        EXPECT_EQ(change.size, k.size);
        EXPECT_EQ(change.time, k.time);
        EXPECT_EQ(change.picture, k.picture);
        EXPECT_EQ(change.any(), k.missing || k.size || k.time || k.picture);
        EXPECT_EQ(changeWords(change), k.words);
    }
}

// A damaged session, or one whose signal file is not its own, is refused with the reason and
// leaves the controller as it was; nothing of it is opened.
TEST(Session, ADamagedSessionIsRefusedWithItsReason) {
    Desk original;
    openReview(original, videos::shots(videos::kShots25), ScanMode::DetectShots);
    original.controller.reviewCutAdded(20);
    const auto file = original.dir / "take1.kestrin";
    const auto signalFile = signalFileOf(file);
    const std::string text = bytesOf(file), signal = bytesOf(signalFile);
    const auto edited = [&](const std::function<void(nlohmann::json&)>& edit) {
        auto j = nlohmann::json::parse(text);
        edit(j);
        return j.dump();
    };
    struct Case {
        std::string what, text, signal, reason;
    };
    std::vector<Case> cases = {
        {"empty", "", signal, "it is not a session file, or it is cut short"},
        {"not JSON", "MThd\x01\x02", signal, "it is not a session file, or it is cut short"},
        {"another JSON file", "{\"tracks\": []}", signal, "it is not a session file"},
        {"a later version", edited([](auto& j) { j["kestrin-session"] = 2; }), signal,
         "it was written by another version of the program"},
        {"no cuts", edited([](auto& j) { j.erase("cuts"); }), signal, "a part of it is missing or not what it should be"},
        {"a rate that does not exist", edited([](auto& j) { j["job"]["rateRow"] = 99; }), signal,
         "the session's rate does not exist"},
        {"a mode that does not exist", edited([](auto& j) { j["job"]["mode"] = "guess"; }), signal,
         "the session's scan mode does not exist"},
        {"a label of 25 hours", edited([](auto& j) { j["fields"][2]["label"][0] = 25; }), signal,
         "a timecode does not exist at the session's rate"},
        {"a cut past the scan", edited([](auto& j) { j["cuts"]["entries"].push_back({900, true, true}); }), signal,
         msg::kSessionCutsMisfit},
        {"a clock of no units", edited([](auto& j) { j["job"]["scan"]["video"]["timeScale"] = 0; }), signal,
         "the video's clock is not one"},
        {"a tempo of no beats", edited([](auto& j) { j["tempo"] = {{"search", {}}, {"sections", {}}}; }), signal,
         "a part of it is missing or not what it should be"},
        {"a fraction where a whole number belongs", edited([](auto& j) { j["video"]["firstFrames"][0][3] = 1e11; }), signal,
         "a number in it is not one its field can hold"},
        {"a number beyond its field", edited([](auto& j) { j["job"]["scan"]["minShotFrames"] = 5000000000LL; }), signal,
         "a number in it is not one its field can hold"},
        {"a negative count", edited([](auto& j) { j["job"]["rateRow"] = -1; }), signal,
         "a number in it is not one its field can hold"},
        {"the signal missing", text, "", "its signal file is missing, damaged or of another session"},
        {"the signal cut short", text, signal.substr(0, signal.size() / 2),
         "its signal file is missing, damaged or of another session"},
        {"the signal of fewer frames", edited([&](auto& j) { j["scan"]["examined"] = 200; }), signal,
         "the signal does not cover the frames examined"},
    };
    // Cut short anywhere: every few bytes a crash of the old, unstaged kind could leave.
    for (std::size_t n = 1; n + 2 < text.size(); n += text.size() / 40 + 1) {
        cases.push_back({"cut at " + std::to_string(n), text.substr(0, n), signal, "it is not a session file, or it is cut short"});
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        writeBytes(file, k.text);
        if (k.signal.empty()) {
            std::filesystem::remove(signalFile);
        } else {
            writeBytes(signalFile, k.signal);
        }
        Desk d;
        EXPECT_EQ(d.controller.openSession(file), Opening::Refused);
        EXPECT_EQ(d.controller.phase(), Phase::Idle);
        EXPECT_FALSE(d.controller.review().has_value());
        EXPECT_NE(d.view.console.find("The session " + file.string() + " cannot be opened: " + k.reason + ".\n"),
                  std::string::npos)
            << d.view.console;
    }
    Desk none;
    EXPECT_EQ(none.controller.openSession(original.dir / "nothing.kestrin"), Opening::Refused);
    EXPECT_NE(none.view.console.find("nothing.kestrin cannot be opened"), std::string::npos) << none.view.console;
}

// A folder the session cannot be written into is told once, not at every edit, and the review
// goes on; the session is saved again once it can be.
TEST(Session, ASessionThatCannotBeSavedIsToldOnce) {
    Desk d;
    openReview(d, videos::shots(videos::kShots25), ScanMode::CompareFrames);
    const auto file = d.dir / "take1.kestrin";
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);  // a folder where the session goes: rename fails
    d.controller.reviewCutAdded(5);
    d.controller.reviewCutAdded(7);
    const std::string warning = "Warning: the session could not be saved to " + file.string();
    const auto first = d.view.console.find(warning);
    ASSERT_NE(first, std::string::npos) << d.view.console;
    EXPECT_EQ(d.view.console.find(warning, first + 1), std::string::npos) << d.view.console;
    std::filesystem::remove(file);
    d.controller.reviewCutAdded(9);
    EXPECT_NE(d.view.console.find("The session is saved again to " + file.string()), std::string::npos) << d.view.console;
    Desk later;
    ASSERT_EQ(later.controller.openSession(file), Opening::Opened) << later.view.console;
    expectSameReview(*d.controller.review(), *later.controller.review());
}

}  // namespace
}  // namespace kestrin
