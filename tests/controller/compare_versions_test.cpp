// Comparing versions through the controller's entry: re-edits of one source, re-encoded smaller
// at a low bitrate, give their change list to the frame, in the CSV, on the console and as
// markers on the exact ticks; the request's refusals, an abort and a name taken mid-way.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "controller/compare_versions.h"
#include "controller/messages.h"
#include "support/desk.h"
#include "support/midi_readback.h"
#include "support/scan_runner.h"
#include "support/shell.h"
#include "support/video_catalogue.h"

namespace kestrin {
namespace {

using namespace test;

// A failed probe is reported with EXPECT, as ASSERT needs a function returning void; the test then
// goes on with an empty probe. The timing is derived from the probe, so it is filled in last.
ChosenVideo chosen(const std::filesystem::path& file) {
    auto probe = probeVideo(file);
    EXPECT_TRUE(probe) << file;
    ChosenVideo v{file, probe ? *probe : VideoProbe{}, {}};
    v.timing = videoTimingOf(v.probe);
    return v;
}

// What the window would hold: 25 fps, the session a second before the video's 01:00:00:00.
CompareRequest requestFor(const ChosenVideo& fresh, const std::filesystem::path& old, const std::filesystem::path& folder) {
    CompareRequest r;
    // The same row number is passed to exactTick when the expected marker ticks are worked out, so
    // the two must change together.
    r.rateRow = 3;
    // One second at 25 fps puts the video 25 frames into the session. The expected ticks below
    // count from there, so new frame 70 is looked for at session frame 95.
    r.sessionStart = Timecode(0, 59, 59, 0);
    r.videoStart = Timecode(1, 0, 0, 0);
    // Only the address is stored: the caller's video must stay alive for as long as the request is
    // used.
    r.newVideo = &fresh;
    r.oldVideo = old;
    r.folder = folder;
    r.name = "conform";
    r.markerNames = MarkerNames::Numbered;
    return r;
}

// The CSV's records without their two timecodes.
std::vector<std::string> records(const std::filesystem::path& csv) {
    std::ifstream in(csv, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        // The file is read as binary and getline stops at the line feed, so a carriage return
        // before it would stay on the line and spoil the comparison with the expected rows.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The length row is compared whole, with its empty last columns, so it skips the cutting
        // below.
        if (line.rfind("length,", 0) == 0) {
            out.push_back(line);
            continue;
        }
        // Each pass cuts from the last comma to the end of the line, so two passes drop the last
        // two fields and leave the nine that the expected rows spell out. A line needs at least
        // two commas here, since erase throws when rfind finds none.
        for (int i = 0; i < 2; ++i) line.erase(line.rfind(','));
        out.push_back(line);
    }
    if (!out.empty()) out.erase(out.begin());  // the header
    return out;
}

// A marker expected in the MIDI file: a frame counted from the start of the new version, and the
// marker's text. The marker at the video's start is not listed, as the test adds it for every
// case.
struct Point {
    std::int64_t frame;
    const char* text;
};

// One re-edit with the CSV rows and change points it must give. The edit is held by reference, so
// it has to be an object that outlives the table, as the catalogue's named constants do.
struct Case {
    const videos::ReEdit& edit;
    std::vector<std::string> rows;
    std::vector<Point> points;
};

// Runs each re-edit through the whole path: the request is judged, the accepted job is run, and
// the two files it wrote are read back and compared with the table. The change points are checked
// three ways, as marker ticks, as marker texts and as the report's count.
TEST(CompareVersions, EveryReEditToTheFrame) {
    // The fields of a row are the kind, the old shot's number, its old in and out, its new in and
    // out, the offset, and the frames lost at head and tail. In "trimmed,3,75,105,70,100,-5,5,0"
    // shot 3 lost 5 frames at its head, and its offset is 70 - 75 = -5. Out points are exclusive,
    // so a removed shot has equal new in and out. A point stands where the offset changes or
    // something was cut or added: a tail trim is marked at the shot's new out, joined with the
    // next shot's new offset when there is one, as in "-1 tail, -1" at 129.
    const Case cases[] = {
        {videos::kSamePicture,
         {"kept,1,0,40,0,40,0,0,0", "kept,2,40,70,40,70,0,0,0", "kept,3,70,105,70,105,0,0,0", "kept,4,105,130,105,130,0,0,0",
          "kept,5,130,160,130,160,0,0,0", "kept,6,160,180,160,180,0,0,0", "kept,7,180,210,180,210,0,0,0",
          "kept,8,210,240,210,240,0,0,0", "length,,0,240,0,240,0,,,,"},
         {}},
        {videos::kHeadTrimmed,
         {"kept,1,0,40,0,40,0,0,0", "kept,2,40,70,40,70,0,0,0", "trimmed,3,75,105,70,100,-5,5,0", "kept,4,105,130,100,125,-5,0,0",
          "kept,5,130,160,125,155,-5,0,0", "kept,6,160,180,155,175,-5,0,0", "kept,7,180,210,175,205,-5,0,0",
          "kept,8,210,240,205,235,-5,0,0", "length,,0,240,0,235,-5,,,,"},
         {{70, "-5 head, -5"}}},
        {videos::kShotRemoved,
         {"kept,1,0,40,0,40,0,0,0", "kept,2,40,70,40,70,0,0,0", "kept,3,70,105,70,105,0,0,0", "removed,4,105,130,105,105,,,",
          "kept,5,130,160,105,135,-25,0,0", "kept,6,160,180,135,155,-25,0,0", "kept,7,180,210,155,185,-25,0,0",
          "kept,8,210,240,185,215,-25,0,0", "length,,0,240,0,215,-25,,,,"},
         {{105, "removed 1 s, -25"}}},
        {videos::kShotInserted,
         {"kept,1,0,40,0,40,0,0,0", "kept,2,40,70,40,70,0,0,0", "new,,,,70,95,,,", "kept,3,70,105,95,130,25,0,0",
          "kept,4,105,130,130,155,25,0,0", "kept,5,130,160,155,185,25,0,0", "kept,6,160,180,185,205,25,0,0",
          "kept,7,180,210,205,235,25,0,0", "kept,8,210,240,235,265,25,0,0", "length,,0,240,0,265,25,,,,"},
         {{70, "new 1 s"}, {95, "+25"}}},
        {videos::kShotsSwapped,
         {"kept,1,0,40,0,40,0,0,0", "kept,2,40,70,40,70,0,0,0", "kept,3,70,105,70,105,0,0,0", "kept,4,105,130,105,130,0,0,0",
          "kept,5,130,160,130,160,0,0,0", "kept,7,180,210,160,190,-20,0,0", "moved,6,160,180,190,210,30,0,0",
          "kept,8,210,240,210,240,0,0,0", "length,,0,240,0,240,0,,,,"},
         {{160, "-20"}, {190, "moved, +30"}, {210, "+0"}}},
        {videos::kOneFrameTrimmed,
         {"kept,1,0,40,0,40,0,0,0", "kept,2,40,70,40,70,0,0,0", "kept,3,70,105,70,105,0,0,0", "trimmed,4,105,129,105,129,0,0,1",
          "kept,5,130,160,129,159,-1,0,0", "kept,6,160,180,159,179,-1,0,0", "kept,7,180,210,179,209,-1,0,0",
          "kept,8,210,240,209,239,-1,0,0", "length,,0,240,0,239,-1,,,,"},
         {{129, "-1 tail, -1"}}},
        {videos::kReEdited,
         {"kept,1,0,40,0,40,0,0,0", "kept,2,40,70,40,70,0,0,0", "new,,,,70,95,,,", "trimmed,3,75,105,95,125,20,5,0",
          "removed,4,105,130,125,125,,,", "kept,5,130,160,125,155,-5,0,0", "kept,7,180,210,155,185,-25,0,0",
          "moved,6,160,180,185,205,25,0,0", "trimmed,8,210,239,205,234,-5,0,1", "length,,0,240,0,234,-6,,,,"},
         {{70, "new 1 s"}, {95, "-5 head, +20"}, {125, "removed 1 s, -5"}, {155, "-25"}, {185, "moved, +25"}, {205, "-5"},
          {234, "-1 tail"}}},
    };
    // The earlier version is the same for every case; only the new one differs.
    const auto old = videos::conformOld();
    for (const Case& c : cases) {
        // Every case writes files named "conform", and a name already taken is refused, so each
        // needs a folder of its own.
        TempDir dir;
        const ChosenVideo fresh = chosen(videos::reEdit(c.edit));
        const CompareDecision decision = judgeCompareRequest(requestFor(fresh, old, dir.path()));
        // The job is only worth running once the request is accepted, so a refusal ends the test
        // here and shows the console's reason.
        ASSERT_TRUE(decision.accepted) << c.edit.file << decision.console;
        RecordingProgress progress;
        StopFlag stop{false};
        const CompareReport report = compareVersions(decision.job, progress, stop);
        ASSERT_EQ(report.outcome, ScanOutcome::Written) << c.edit.file << report.console;
        EXPECT_EQ(records(dir / "conform.csv"), c.rows) << c.edit.file;

        const MidiReadback file = readWithMidicsv(dir / "conform.mid");
        ASSERT_TRUE(file.ok) << file.error;
        // The first marker is the video's start at session frame 25. Each change point follows at
        // 25 plus its frame, so the point at 234 is expected at session frame 259.
        std::vector<std::int64_t> ticks{exactTick(3, 25)};
        std::vector<std::string> texts{"Video start"};
        for (const Point& p : c.points) {
            ticks.push_back(exactTick(3, 25 + p.frame));
            texts.push_back(p.text);
        }
        EXPECT_EQ(file.markerTicks, ticks) << c.edit.file;
        EXPECT_EQ(file.markerTexts, texts) << c.edit.file;
        // The count leaves out the marker at the video's start: an unchanged picture reports 0
        // although its MIDI file holds one marker.
        EXPECT_EQ(report.changePoints, static_cast<std::int32_t>(c.points.size()));
        EXPECT_NE(report.console.find(msg::kCompareSuccess), std::string::npos) << report.console;
        // Both sides are true or both false: the message of no change must appear for the case
        // without points and must be absent from the others.
        EXPECT_EQ(report.console.find(msg::kNoChange) != std::string::npos, c.points.empty()) << report.console;
        // Progress rises to the frames of both.
        ASSERT_FALSE(progress.progresses.empty());
        // Equal neighbours pass, so progress may repeat a value but not fall back.
        EXPECT_TRUE(std::is_sorted(progress.progresses.begin(), progress.progresses.end()));
        EXPECT_LE(progress.progresses.back(), 100.0);
    }
}

// Uses the re-edit with every kind of change, and a session two seconds before the video instead
// of one, so that an offset fixed at 25 frames would be caught.
TEST(CompareVersions, TheConsoleAndThePlainMarkers) {
    TempDir dir;
    const ChosenVideo fresh = chosen(videos::reEdit(videos::kReEdited));
    CompareRequest request = requestFor(fresh, videos::conformOld(), dir.path());
    request.markerNames = MarkerNames::Plain;
    request.sessionStart = Timecode(0, 59, 58, 0);
    const CompareDecision decision = judgeCompareRequest(request);
    ASSERT_TRUE(decision.accepted) << decision.console;
    EXPECT_NE(decision.console.find("session -> video: 50\n"), std::string::npos) << decision.console;
    RecordingProgress progress;
    StopFlag stop{false};
    const CompareReport report = compareVersions(decision.job, progress, stop);
    ASSERT_EQ(report.outcome, ScanOutcome::Written) << report.console;
    const MidiReadback file = readWithMidicsv(dir / "conform.mid");
    ASSERT_TRUE(file.ok) << file.error;
    std::vector<std::int64_t> ticks;
    // Frame 0 is the video's start and the other seven are the change points of this re-edit. The
    // session now begins 50 frames earlier, so frame 70 lands at 120.
    for (std::int64_t f : {0, 70, 95, 125, 155, 185, 205, 234}) ticks.push_back(exactTick(3, 50 + f));
    EXPECT_EQ(file.markerTicks, ticks);
    // With plain names every marker reads "x", the one at the video's start included.
    EXPECT_EQ(file.markerTexts, std::vector<std::string>(ticks.size(), "x"));
    // Session timecodes of the new in points, the moved shot named.
    for (const char* line : {"01:00:02:20  new, 1 s (new 70-95)\n", "01:00:03:20  shot 3 trimmed -5 head, +20 (old 75-105, new 95-125)\n",
                             "01:00:05:00  shot 4 removed, 1 s (old 105-130)\n", "01:00:07:10  shot 6 moved, +25 (old 160-180, new 185-205)\n",
                             "01:00:08:05  shot 8 trimmed -1 tail, -5 (old 210-239, new 205-234)\n", "length: 240 -> 234 frames (-6)\n"}) {
        // The timecodes count from the video's start at 01:00:00:00: frame 185 is 7 * 25 + 10,
        // giving 01:00:07:10. The two seconds of session before it move the ticks but not these.
        EXPECT_NE(report.console.find(line), std::string::npos) << line << report.console;
    }
    // Kept shots that sit where the one before them does are in the CSV only.
    EXPECT_EQ(report.console.find("shot 1 kept"), std::string::npos) << report.console;
    // Shot 7 is kept whole but its offset goes from -5 to -25, because shot 6 no longer stands
    // before it. That makes it a change point and earns it a line.
    EXPECT_NE(report.console.find("shot 7 kept, -25"), std::string::npos) << report.console;
}

// Starts each time from a request that would be accepted and spoils one thing, so the refusal can
// be traced to that change. Judging must neither accept the request nor leave a file behind.
TEST(CompareVersions, RequestsRefused) {
    const ChosenVideo fresh = chosen(videos::reEdit(videos::kShotRemoved));
    // This runs at about 29.97 fps against the earlier version's 25. It is declared out here
    // because the request keeps only a pointer to it.
    const ChosenVideo ntsc = chosen(videos::atRate("30000/1001"));
    const auto old = videos::conformOld();
    // A change may alter the request or put something in the folder, so it is given both. The
    // message needs to be only a part of the console text.
    struct Refusal {
        const char* what;
        std::function<void(CompareRequest&, const TempDir&)> change;
        std::string message;
    };
    const Refusal refusals[] = {
        {"red timecodes", [](CompareRequest& r, const TempDir&) { r.timecodesValid = false; }, msg::kIllegalTimecodes},
        {"no video", [](CompareRequest& r, const TempDir&) { r.newVideo = nullptr; }, msg::kNoVideo},
        {"no folder", [](CompareRequest& r, const TempDir&) { r.folder.reset(); }, msg::kNoFolder},
        {"no name", [](CompareRequest& r, const TempDir&) { r.name.clear(); }, msg::kEmptyName},
        {"the change list's name taken",
         [](CompareRequest&, const TempDir& d) { std::ofstream(d / "conform.csv") << "mine"; }, msg::kNameTaken},
        {"the video before the session",
         [](CompareRequest& r, const TempDir&) { r.sessionStart = Timecode(1, 0, 0, 1); }, msg::kVideoBeforeSession},
        {"an earlier version that is no video",
         [](CompareRequest& r, const TempDir&) { r.oldVideo = videos::stillPicture(); }, msg::kEarlierVersionUnreadable},
        {"an earlier version that is not there",
         [](CompareRequest& r, const TempDir& d) { r.oldVideo = d / "gone.mp4"; }, msg::kEarlierVersionUnreadable},
        {"versions at two rates", [&](CompareRequest& r, const TempDir&) { r.newVideo = &ntsc; },
         "The two versions run at different frame rates (25.000 and 29.970 frames a second)"},
        // Change points are counted in frames, which 25 fps video on 23.976 timecode would not be.
        {"versions not at the timecode's rate", [](CompareRequest& r, const TempDir&) { r.rateRow = 5; },
         "The versions run at 25 fps, not on 23.976 fps timecode; compare them on a timecode of their own rate.\n"},
    };
    for (const Refusal& r : refusals) {
        // A new folder and a new request for each refusal keep one change from leaking into the
        // next.
        TempDir dir;
        CompareRequest request = requestFor(fresh, old, dir.path());
        r.change(request, dir);
        // Counted after the change, since the taken name puts its own file in the folder. A
        // default directory iterator marks the end, so the distance is the number of entries.
        const auto before = std::distance(std::filesystem::directory_iterator(dir.path()), {});
        const CompareDecision decision = judgeCompareRequest(request);
        EXPECT_FALSE(decision.accepted) << r.what;
        EXPECT_NE(decision.console.find(r.message), std::string::npos) << r.what << ": " << decision.console;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), before) << r.what;
    }
}

// Runs one accepted job three times in the same folder. The first two runs must leave it empty, or
// the third could fail over their leftovers instead of the file planted for it.
TEST(CompareVersions, AbortedFailedAndANameTakenMidWay) {
    const ChosenVideo fresh = chosen(videos::reEdit(videos::kShotRemoved));
    TempDir dir;
    const CompareDecision decision = judgeCompareRequest(requestFor(fresh, videos::conformOld(), dir.path()));
    ASSERT_TRUE(decision.accepted) << decision.console;
    RecordingProgress progress;

    // The flag is already raised when the comparison begins, so the abort does not depend on
    // timing.
    StopFlag stopped{true};
    const CompareReport aborted = compareVersions(decision.job, progress, stopped);
    EXPECT_EQ(aborted.outcome, ScanOutcome::Aborted);
    EXPECT_EQ(aborted.console, msg::kProcessAborted);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    StopFlag stop{false};
    // The file is swapped in a copy after judging, because a still picture would be refused in the
    // request itself. This reaches the failure while running and keeps the accepted job intact for
    // the last run.
    CompareJob broken = decision.job;
    broken.oldFile = videos::stillPicture();
    const CompareReport failed = compareVersions(broken, progress, stop);
    EXPECT_EQ(failed.outcome, ScanOutcome::Failed);
    // A search from the back limited to position 0 matches only at the start, so the console must
    // begin with this message; details may follow it.
    EXPECT_EQ(failed.console.rfind(msg::kEarlierVersionFailed, 0), 0u) << failed.console;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    // Another program took the name while both were decoded: nothing of it is replaced.
    { std::ofstream(dir / "conform.mid") << "theirs"; }
    // The job was accepted while the name was free, so the clash can only be met when the files
    // are written.
    const CompareReport taken = compareVersions(decision.job, progress, stop);
    EXPECT_EQ(taken.outcome, ScanOutcome::WriteFailed);
    EXPECT_NE(taken.console.find(msg::kMidiFileError), std::string::npos) << taken.console;
    EXPECT_EQ(readFile(dir / "conform.mid"), "theirs");
    // The change list's own name was free, yet it must not remain without its MIDI file.
    EXPECT_FALSE(std::filesystem::exists(dir / "conform.csv"));
}

TEST(CompareVersions, TheControllerComparesInTheBackground) {
    // The window's way: the chosen video is the new version; the fields, the folder and the
    // name are the job's, and the run's controls are off until the comparison is done.
    Desk d;
    d.chooseJob(videos::reEdit(videos::kShotInserted));
    // The digits are typed without separators: 00:59:59:00, again a second before the video.
    d.type(TimecodeField::SessionStart, "00595900");
    d.type(TimecodeField::VideoStart, "01000000");
    d.name("reel1");
    d.controller.markerNamesChanged(MarkerNames::Numbered);
    d.controller.compareWithEarlierVersion(videos::conformOld());
    ASSERT_TRUE(d.controller.isRunning()) << d.view.console;
    EXPECT_TRUE(d.view.running);
    EXPECT_NE(d.view.console.find(msg::kComparing), std::string::npos);
    // A second request, or Run, while it runs changes nothing.
    d.controller.compareWithEarlierVersion(videos::conformOld());
    // Neither call may start a second run or disturb the first; the results checked below must
    // still be those of the first comparison.
    d.controller.runPressed();
    d.finishRun();
    EXPECT_EQ(d.view.finished, ScanOutcome::Written) << d.view.console;
    EXPECT_TRUE(d.idle());
    EXPECT_EQ(d.view.progress, 100.0);
    // The inserted shot gives two change points, its start at 70 and the return to the old
    // material at 95. The video's start is not counted.
    EXPECT_EQ(d.view.cuts, 2);
    // The word shown while comparing must be gone from the console once the run has ended.
    EXPECT_EQ(d.view.console.find(msg::kComparingWord), std::string::npos) << d.view.console;
    EXPECT_NE(d.view.console.find("01:00:02:20  new, 1 s (new 70-95)\n"), std::string::npos) << d.view.console;
    const MidiReadback file = readWithMidicsv(d.dir / "reel1.mid");
    ASSERT_TRUE(file.ok) << file.error;
    // Session frames 25, 25 + 70 and 25 + 95.
    EXPECT_EQ(file.markerTicks, (std::vector<std::int64_t>{exactTick(3, 25), exactTick(3, 95), exactTick(3, 120)}));
    EXPECT_EQ(file.markerTexts, (std::vector<std::string>{"Video start", "new 1 s", "+25"}));
    EXPECT_TRUE(std::filesystem::exists(d.dir / "reel1.csv"));

    // Abort as soon as it starts: nothing written, the window idle again. A refusal leaves it idle.
    d.name("reel2");
    // Clears the first run's result, so that the outcome checked below can only come from this
    // one.
    d.view.finished.reset();
    d.controller.compareWithEarlierVersion(videos::conformOld());
    ASSERT_TRUE(d.controller.isRunning());
    d.controller.abortPressed();
    d.finishRun();
    EXPECT_EQ(d.view.finished, ScanOutcome::Aborted);
    EXPECT_NE(d.view.console.find(msg::kProcessAborted), std::string::npos) << d.view.console;
    EXPECT_FALSE(std::filesystem::exists(d.dir / "reel2.mid"));
    EXPECT_TRUE(d.idle());
    // Goes back to the first name on purpose: its files now exist, so the request is refused and
    // no run starts.
    d.name("reel1");
    d.controller.compareWithEarlierVersion(videos::conformOld());
    EXPECT_FALSE(d.controller.isRunning());
    EXPECT_NE(d.view.console.find(msg::kNameTaken), std::string::npos) << d.view.console;
    EXPECT_TRUE(d.idle());
}

}  // namespace
}  // namespace kestrin
