// From an alignment to the change list, its change points and its CSV: every kind of change,
// shots in pieces and repeated, and the ends (all removed, nothing old).
#include <gtest/gtest.h>

#include "conform/change_csv.h"
#include "conform/change_points.h"

namespace kestrin {

// GoogleTest finds PrintTo through the namespace of the type, so it stands in `kestrin` itself and
// not in the unnamed namespace. A failed comparison then shows the fields, with the kind as its
// enum number.
void PrintTo(const Change& c, std::ostream* os) {
    *os << "{kind " << static_cast<int>(c.kind) << " shot " << c.shot << " old " << c.oldIn << "-" << c.oldOut << " new "
        << c.newIn << "-" << c.newOut << " offset " << c.offset << " head " << c.head << " tail " << c.tail << "}";
}
void PrintTo(const ChangePoint& p, std::ostream* os) { *os << "{" << p.frame << " \"" << p.text << "\"}"; }

namespace {

// Short names keep the rows of the table below readable.
constexpr auto Kept = ChangeKind::Kept, Trimmed = ChangeKind::Trimmed, Moved = ChangeKind::Moved,
               Removed = ChangeKind::Removed, Inserted = ChangeKind::Inserted;
constexpr std::nullopt_t none = std::nullopt;

// Five old shots: 0-10, 10-25, 25-30, 30-40, 40-50.
const std::vector<std::int64_t> kCuts = {10, 25, 30, 40};

struct Case {
    const char* what;
    // First new frame, length, first old frame; the last is `none` for frames the old version
    // lacks. The stretches follow each other in new frames without a gap.
    std::vector<Stretch> stretches;
    // Kind, shot counted from 1 (0 for inserted frames), old in and out, new in and out, offset,
    // head trim, tail trim. An out is the frame after the last one. For a shot that is still there
    // the offset is new in less old in: shot 2 cut to old 13-25 at new 10 has 10 - 13 = -3.
    std::vector<Change> changes;
    // Points stand only where there is a change or the offset becomes another. With shot 2 three
    // frames short, frame 10 reads "-3 head, -3", and the later shots, still at -3, get no point.
    std::vector<ChangePoint> points;
};

// A stretch can run through several shots and a shot can lie in several stretches, so the list is
// split at both. In the cutaway row the stretches break off at new 27 and go on at 28: shot 3
// comes out in two pieces around the inserted frame, with old frame 27 counted as tail trim of the
// first piece.
TEST(ChangeList, NamesEveryChangeWithItsFrames) {
    // When shots of 15 and 5 frames change places, the 5 are the ones moved; of a shot shown
    // twice, it is the second showing. A removed shot has equal new in and out, the place where it
    // is missing, and offset 0. Changes that fall on the same new frame share one point, as the
    // last row shows.
    const Case cases[] = {
        {"the same picture",
         {{0, 50, 0}},
         {{Kept, 1, 0, 10, 0, 10, 0, 0, 0}, {Kept, 2, 10, 25, 10, 25, 0, 0, 0}, {Kept, 3, 25, 30, 25, 30, 0, 0, 0},
          {Kept, 4, 30, 40, 30, 40, 0, 0, 0}, {Kept, 5, 40, 50, 40, 50, 0, 0, 0}},
         {}},
        {"shot 2 three frames short at its head",
         {{0, 10, 0}, {10, 37, 13}},
         {{Kept, 1, 0, 10, 0, 10, 0, 0, 0}, {Trimmed, 2, 13, 25, 10, 22, -3, 3, 0}, {Kept, 3, 25, 30, 22, 27, -3, 0, 0},
          {Kept, 4, 30, 40, 27, 37, -3, 0, 0}, {Kept, 5, 40, 50, 37, 47, -3, 0, 0}},
         {{10, "-3 head, -3"}}},
        {"the last shot two short at its tail",
         {{0, 48, 0}},
         {{Kept, 1, 0, 10, 0, 10, 0, 0, 0}, {Kept, 2, 10, 25, 10, 25, 0, 0, 0}, {Kept, 3, 25, 30, 25, 30, 0, 0, 0},
          {Kept, 4, 30, 40, 30, 40, 0, 0, 0}, {Trimmed, 5, 40, 48, 40, 48, 0, 0, 2}},
         {{48, "-2 tail"}}},
        {"shot 4 one short at its tail",
         {{0, 39, 0}, {39, 10, 40}},
         {{Kept, 1, 0, 10, 0, 10, 0, 0, 0}, {Kept, 2, 10, 25, 10, 25, 0, 0, 0}, {Kept, 3, 25, 30, 25, 30, 0, 0, 0},
          {Trimmed, 4, 30, 39, 30, 39, 0, 0, 1}, {Kept, 5, 40, 50, 39, 49, -1, 0, 0}},
         {{39, "-1 tail, -1"}}},
        {"shot 3 removed",
         {{0, 25, 0}, {25, 20, 30}},
         {{Kept, 1, 0, 10, 0, 10, 0, 0, 0}, {Kept, 2, 10, 25, 10, 25, 0, 0, 0}, {Removed, 3, 25, 30, 25, 25, 0, 0, 0},
          {Kept, 4, 30, 40, 25, 35, -5, 0, 0}, {Kept, 5, 40, 50, 35, 45, -5, 0, 0}},
         {{25, "removed 5 f, -5"}}},
        {"the first and the last shot removed",
         {{0, 30, 10}},
         {{Removed, 1, 0, 10, 0, 0, 0, 0, 0}, {Kept, 2, 10, 25, 0, 15, -10, 0, 0}, {Kept, 3, 25, 30, 15, 20, -10, 0, 0},
          {Kept, 4, 30, 40, 20, 30, -10, 0, 0}, {Removed, 5, 40, 50, 30, 30, 0, 0, 0}},
         {{0, "removed 10 f, -10"}, {30, "removed 10 f"}}},
        {"new frames at the head",
         {{0, 5, none}, {5, 50, 0}},
         {{Inserted, 0, 0, 0, 0, 5, 0, 0, 0}, {Kept, 1, 0, 10, 5, 15, 5, 0, 0}, {Kept, 2, 10, 25, 15, 30, 5, 0, 0},
          {Kept, 3, 25, 30, 30, 35, 5, 0, 0}, {Kept, 4, 30, 40, 35, 45, 5, 0, 0}, {Kept, 5, 40, 50, 45, 55, 5, 0, 0}},
         {{0, "new 5 f"}, {5, "+5"}}},
        {"shots 2 and 3 swapped: the shorter moved",
         {{0, 10, 0}, {10, 5, 25}, {15, 15, 10}, {30, 20, 30}},
         {{Kept, 1, 0, 10, 0, 10, 0, 0, 0}, {Moved, 3, 25, 30, 10, 15, -15, 0, 0}, {Kept, 2, 10, 25, 15, 30, 5, 0, 0},
          {Kept, 4, 30, 40, 30, 40, 0, 0, 0}, {Kept, 5, 40, 50, 40, 50, 0, 0, 0}},
         {{10, "moved, -15"}, {15, "+5"}, {30, "+0"}}},
        {"a cutaway in shot 3 over three of its frames",
         {{0, 27, 0}, {27, 1, none}, {28, 22, 28}},
         {{Kept, 1, 0, 10, 0, 10, 0, 0, 0}, {Kept, 2, 10, 25, 10, 25, 0, 0, 0}, {Trimmed, 3, 25, 27, 25, 27, 0, 0, 1},
          {Inserted, 0, 0, 0, 27, 28, 0, 0, 0}, {Kept, 3, 28, 30, 28, 30, 0, 0, 0}, {Kept, 4, 30, 40, 30, 40, 0, 0, 0},
          {Kept, 5, 40, 50, 40, 50, 0, 0, 0}},
         {{27, "-1 tail, new 1 f"}}},
        {"shot 2 shown twice",
         {{0, 25, 0}, {25, 15, 10}, {40, 25, 25}},
         {{Kept, 1, 0, 10, 0, 10, 0, 0, 0}, {Kept, 2, 10, 25, 10, 25, 0, 0, 0}, {Moved, 2, 10, 25, 25, 40, 15, 0, 0},
          {Kept, 3, 25, 30, 40, 45, 15, 0, 0}, {Kept, 4, 30, 40, 45, 55, 15, 0, 0}, {Kept, 5, 40, 50, 55, 65, 15, 0, 0}},
         {{25, "moved, +15"}}},
        {"shot 4 moved to the head, two short at its head",
         {{0, 8, 32}, {8, 30, 0}, {38, 10, 40}},
         {{Moved, 4, 32, 40, 0, 8, -32, 2, 0}, {Kept, 1, 0, 10, 8, 18, 8, 0, 0}, {Kept, 2, 10, 25, 18, 33, 8, 0, 0},
          {Kept, 3, 25, 30, 33, 38, 8, 0, 0}, {Kept, 5, 40, 50, 38, 48, -2, 0, 0}},
         {{0, "-2 head, moved, -32"}, {8, "+8"}, {38, "-2"}}},
        {"nothing in common",
         {{0, 30, none}},
         {{Removed, 1, 0, 10, 0, 0, 0, 0, 0}, {Removed, 2, 10, 25, 0, 0, 0, 0, 0}, {Removed, 3, 25, 30, 0, 0, 0, 0, 0},
          {Removed, 4, 30, 40, 0, 0, 0, 0, 0}, {Removed, 5, 40, 50, 0, 0, 0, 0, 0}, {Inserted, 0, 0, 0, 0, 30, 0, 0, 0}},
         {{0, "removed 10 f, removed 15 f, removed 5 f, removed 10 f, removed 10 f, new 1 s 5 f"}}},
    };
    for (const Case& c : cases) {
        std::int64_t newLength = 0;
        // The stretches are in order of new frames, so the end left by the last one is the new
        // length.
        for (const Stretch& s : c.stretches) newLength = s.newEnd();
        const ChangeList list = changeListOf(c.stretches, kCuts, 50, newLength);
        EXPECT_EQ(list.changes, c.changes) << c.what;
        // The rate is needed for the wording of durations: 30 new frames at 25 fps read "new 1 s 5
        // f".
        EXPECT_EQ(changePoints(list, 25), c.points) << c.what;
        EXPECT_EQ(list.lengthChange(), newLength - 50) << c.what;
    }
}

TEST(ChangeList, WithoutAnOldVersion) {
    // No old frames: no shots, only what is new; cuts outside the version are no shots either.
    const std::vector<Stretch> all = {{0, 12, none}};
    // With an old length of 0 even the cut at 0 lies outside, so there is no shot to report as
    // removed and the new frames come out as one insertion.
    const ChangeList list = changeListOf(all, std::vector<std::int64_t>{0, 4, 60}, 0, 12);
    EXPECT_EQ(list.changes, (std::vector<Change>{{Inserted, 0, 0, 0, 0, 12, 0, 0, 0}}));
    EXPECT_EQ(changePoints(list, 24), (std::vector<ChangePoint>{{0, "new 12 f"}}));
    // Cuts outside the old version are dropped, as is a cut on its first frame.
    const ChangeList one = changeListOf(std::vector<Stretch>{{0, 20, 0}}, std::vector<std::int64_t>{0, 20, 35}, 20, 20);
    // The cut at 20 equals the old length and would open an empty shot 20-20, so one shot over the
    // full range must remain.
    EXPECT_EQ(one.changes, (std::vector<Change>{{Kept, 1, 0, 20, 0, 20, 0, 0, 0}}));
}

TEST(ChangeList, Durations) {
    // A part that is zero is left out, but no frames at all still read "0 f". So 100 frames at 25
    // give "4 s", and 53, being 2 x 25 + 3, give "2 s 3 f".
    const std::tuple<std::int64_t, std::uint32_t, const char*> cases[] = {
        {0, 25, "0 f"}, {12, 25, "12 f"}, {25, 25, "1 s"}, {100, 25, "4 s"}, {53, 25, "2 s 3 f"}, {59, 30, "1 s 29 f"},
    };
    for (const auto& [frames, fps, text] : cases) EXPECT_EQ(durationText(frames, fps), text) << frames << " at " << fps;
    EXPECT_EQ(offsetText(12), "+12");
    EXPECT_EQ(offsetText(-3), "-3");
    // Zero carries a sign too, for the point where the picture is back in its old place, as after
    // the swapped shots above.
    EXPECT_EQ(offsetText(0), "+0");
}

TEST(ChangeList, AsCsv) {
    // The old length is 40 here, so the last of kCuts falls on the end and four shots remain. Shot
    // 2 is gone, three new frames stand in its place, and the rest shifts by 13 - 25 = -12.
    const ChangeList list = changeListOf(std::vector<Stretch>{{0, 10, 0}, {10, 3, none}, {13, 15, 25}}, kCuts, 40, 28);
    ExportInput clock;
    clock.rateRow = 2;  // 29.97 drop-frame: ";" before the frames
    clock.sessionStart = Timecode(0, 59, 59, 0);
    clock.videoStart = Timecode(1, 0, 0, 0);
    // This agrees with the two timecodes above, which are one second or 30 frames apart, as the
    // scan end of 28 agrees with the new length.
    clock.sessionToVideo = 30;
    clock.scanEnd = 28;
    clock.markers.push_back({MarkerKind::videoStart, 0, 0, std::nullopt});
    const auto csv = changeListCsv(list, clock);
    ASSERT_TRUE(csv) << csv.error().detail;
    // Fields that do not apply stay empty: an insertion has no shot, old frames or offset, a
    // removal no offset or trims. Old frames are read on the same clock as new ones, so old in 30
    // gives 01:00:01;00. The closing row holds both lengths and their difference.
    EXPECT_EQ(*csv,
              "Change,Old shot,Old in,Old out,New in,New out,Offset,Head trim,Tail trim,Old in timecode,New in timecode\r\n"
              "kept,1,0,10,0,10,0,0,0,01:00:00;00,01:00:00;00\r\n"
              "new,,,,10,13,,,,,01:00:00;10\r\n"
              "removed,2,10,25,13,13,,,,01:00:00;10,01:00:00;13\r\n"
              "kept,3,25,30,13,18,-12,0,0,01:00:00;25,01:00:00;13\r\n"
              "kept,4,30,40,18,28,-12,0,0,01:00:01;00,01:00:00;18\r\n"
              "length,,0,40,0,28,-12,,,,\r\n");
    // The clock must be one a scan's exports accept.
    clock.sessionToVideo = -1;
    // A negative distance would put the video start ahead of the session start; the result then
    // holds an error in place of the text.
    EXPECT_FALSE(changeListCsv(list, clock));
}

}  // namespace
}  // namespace kestrin
