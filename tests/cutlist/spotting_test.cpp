// Hits and cues marked by hand: their names, their numbers, and what is refused.
#include <gtest/gtest.h>

#include "cutlist/spotting.h"

namespace kestrin {
namespace {

using Hits = std::vector<SpotHit>;
using Cues = std::vector<Cue>;

// One edit of a spotting session, and whether it is taken.
struct Step {
    enum Op { Hit, Rename, RemoveHit, In, Out, Title, RemoveCue } op;
    std::int64_t frame = 0;  // Hit, In, Out
    std::size_t index = 0;   // Rename, RemoveHit, Title, RemoveCue
    std::string text = {};
    // False where the session must refuse the step.
    bool taken = true;
};

// The steps run in order on an empty session, and the hits and cues are what it holds after the
// last one. A refused step must therefore leave no trace in them.
struct Case {
    const char* what;
    std::vector<Step> steps;
    Hits hits;
    Cues cues;
};

// Brings the session's two kinds of answer down to one flag: dropping a hit and marking an in or
// out give an optional index, while the other edits give a bool.
bool apply(Spotting& s, const Step& step) {
    switch (step.op) {
        case Step::Hit: return s.dropHit(step.frame).has_value();
        case Step::Rename: return s.renameHit(step.index, step.text);
        case Step::RemoveHit: return s.removeHit(step.index);
        case Step::In: return s.markIn(step.frame).has_value();
        case Step::Out: return s.markOut(step.frame).has_value();
        case Step::Title: return s.setCueTitle(step.index, step.text);
        case Step::RemoveCue: return s.removeCue(step.index);
    }
    // Each operation returns from the switch, so this is reached only by a value outside the enum.
    return false;
}

// The last member is left empty, so a comparison with this cue also expects it empty in the
// session.
Cue cue(std::int64_t in, std::optional<std::int64_t> out, int sequence, std::string title = {}) {
    return Cue{in, out, sequence, std::move(title), {}};
}

TEST(Spotting, EditsGiveTheHitsAndCuesExpected) {
    // Two rows need tracing. With cues 10-20 and 40-50 closed, an out at 45 reaches the cue begun
    // at 40 and makes it 40-45; an out at 30 lies before 40, so it goes back to the cue begun at
    // 10 and makes it 10-30. In the rename to "Hit 9", the next free number moves from 2 to 10, so
    // the following hit is "Hit 10".
    const Case cases[] = {
        {"hits are named in the order dropped and kept in frame order",
         {{Step::Hit, 50}, {Step::Hit, 10}, {Step::Hit, 30}},
         {{10, "Hit 2"}, {30, "Hit 3"}, {50, "Hit 1"}}, {}},
        {"a second hit on the same frame is refused",
         {{Step::Hit, 10}, {Step::Hit, 10, 0, {}, false}},
         {{10, "Hit 1"}}, {}},
        {"a removed hit's number is not given again",
         {{Step::Hit, 10}, {Step::Hit, 20}, {Step::RemoveHit, 0, 1}, {Step::Hit, 30}},
         {{10, "Hit 1"}, {30, "Hit 3"}}, {}},
        {"a hit renamed away leaves its number used",
         {{Step::Hit, 10}, {Step::Rename, 0, 0, "Door slam"}, {Step::Hit, 20}},
         {{10, "Door slam"}, {20, "Hit 2"}}, {}},
        {"a hit renamed to a higher number moves the count past it",
         {{Step::Hit, 10}, {Step::Rename, 0, 0, "Hit 9"}, {Step::Hit, 20}},
         {{10, "Hit 9"}, {20, "Hit 10"}}, {}},
        {"an empty name and an unknown hit are refused",
         {{Step::Hit, 10}, {Step::Rename, 0, 0, "", false}, {Step::Rename, 0, 3, "Look", false},
          {Step::RemoveHit, 0, 1, {}, false}},
         {{10, "Hit 1"}}, {}},
        {"in then out makes a cue",
         {{Step::In, 100}, {Step::Out, 160}},
         {}, {cue(100, 160, 1)}},
        {"a second in moves the open cue's in",
         {{Step::In, 100}, {Step::In, 80}, {Step::Out, 160}},
         {}, {cue(80, 160, 1)}},
        {"an out before or on the in is refused and the cue stays open",
         {{Step::In, 100}, {Step::Out, 90, 0, {}, false}, {Step::Out, 100, 0, {}, false}},
         {}, {cue(100, std::nullopt, 1)}},
        {"an out with no cue at all is refused",
         {{Step::Out, 50, 0, {}, false}},
         {}, {}},
        {"an out with no cue open moves the out of the last cue begun before it",
         {{Step::In, 10}, {Step::Out, 20}, {Step::In, 40}, {Step::Out, 50}, {Step::Out, 45}, {Step::Out, 30}},
         {}, {cue(10, 30, 1), cue(40, 45, 2)}},
        {"an out with no cue open and none begun before it is refused",
         {{Step::In, 40}, {Step::Out, 50}, {Step::Out, 30, 0, {}, false}},
         {}, {cue(40, 50, 1)}},
        {"a cue marked before another takes its number, the later one moves up",
         {{Step::In, 100}, {Step::Out, 150}, {Step::Title, 0, 0, "Chase"}, {Step::In, 20}, {Step::Out, 60}},
         {}, {cue(20, 60, 1), cue(100, 150, 2, "Chase")}},
        {"an open cue's in moved past another renumbers both",
         {{Step::In, 10}, {Step::Out, 20}, {Step::In, 5}, {Step::In, 30}},
         {}, {cue(10, 20, 1), cue(30, std::nullopt, 2)}},
        {"a new cue on another's in is refused",
         {{Step::In, 10}, {Step::Out, 20}, {Step::In, 10, 0, {}, false}},
         {}, {cue(10, 20, 1)}},
        {"removing a cue renumbers the ones after it",
         {{Step::In, 10}, {Step::Out, 20}, {Step::In, 30}, {Step::Out, 40}, {Step::In, 50}, {Step::Out, 60},
          {Step::RemoveCue, 0, 0}, {Step::RemoveCue, 0, 5, {}, false}},
         {}, {cue(30, 40, 1), cue(50, 60, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spotting s;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // A wrong answer doesn't end the case: the remaining steps still run and the final
            // lists are still compared, which shows what the wrong step did.
            EXPECT_EQ(apply(s, c.steps[i]), c.steps[i].taken) << "step " << i;
        }
        EXPECT_EQ(s.hits(), c.hits);
        EXPECT_EQ(s.cues(), c.cues);
    }
}

// The index returned is the place in frame order, not the order of entry: 50 goes in at 0, 10 goes
// in before it at 0, and 30 lands between them at 1. An index kept from an earlier edit may
// therefore point at another entry.
TEST(Spotting, IndicesAreThePlacesAfterTheEdit) {
    Spotting s;
    EXPECT_EQ(s.dropHit(50), 0u);
    EXPECT_EQ(s.dropHit(10), 0u);
    EXPECT_EQ(s.dropHit(30), 1u);
    EXPECT_EQ(s.markIn(100), 0u);
    EXPECT_EQ(s.markOut(120), 0u);
    EXPECT_EQ(s.markIn(10), 0u);   // before the first: the first place
    EXPECT_EQ(s.markIn(200), 1u);  // the same open cue, moved past the other
    EXPECT_EQ(s.openCue(), 1u);
    EXPECT_EQ(s.markOut(220), 1u);
    EXPECT_EQ(s.openCue(), std::nullopt);
}

TEST(Spotting, NumbersCarryTheReel) {
    Spotting s;
    s.markIn(10);
    s.markOut(20);
    s.markIn(30);
    // A number is the reel, an M and the cue's sequence; a new session is on reel 1.
    EXPECT_EQ(s.number(s.cues()[1]), "1M2");
    EXPECT_FALSE(s.setReel(0));
    EXPECT_TRUE(s.setReel(4));
    EXPECT_EQ(s.reel(), 4);
    // This cue was marked while the reel was 1, so its number is put together from the current
    // reel when asked for, not kept with the cue.
    EXPECT_EQ(s.number(s.cues()[0]), "4M1");
    EXPECT_EQ(cueNumber(12, 10), "12M10");
}

// The constructor sorts by frame and replaces the sequences it is given: 9 and 3 become 2 and 1.
// The hit count goes on from the highest name that is exactly "Hit" and a number. "Hit 12x" has a
// letter after its digits and doesn't count, so 7 is the highest and the next hit is 8.
TEST(Spotting, AListBuiltAnewIsOrderedAndCountsOnFromItsNames) {
    // As a session file would give it back, in any order.
    Spotting s(2, {{40, "Hit 7"}, {10, "Crash"}, {20, "Hit 12x"}}, {cue(50, 60, 9), cue(5, 8, 3)});
    EXPECT_EQ(s.hits(), (Hits{{10, "Crash"}, {20, "Hit 12x"}, {40, "Hit 7"}}));
    EXPECT_EQ(s.cues(), (Cues{cue(5, 8, 1), cue(50, 60, 2)}));
    s.dropHit(45);
    EXPECT_EQ(s.hits().back(), (SpotHit{45, "Hit 8"}));
    // The counter is no part of what is spotted.
    Spotting a, b;
    // The removed hit has used up number 1 in one session and not in the other, yet the two must
    // compare equal.
    a.dropHit(1);
    a.removeHit(0);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace kestrin
