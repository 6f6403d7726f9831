/*
 * Checks three lookups in a sorted list of marks: the nearest mark strictly before a position, the
 * nearest strictly after it, and the stretch around it, which includes its start but not its end
 * and is closed by the video's length after the last mark.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cutlist/marks.h"

namespace kestrin {
namespace {

TEST(Marks, BeforeAfterAndTheStretchBetween) {
    const std::vector<std::int64_t> marks = {0, 16, 32, 80};
    struct Case {
        std::int64_t position;
        std::optional<std::int64_t> before, after;
        Stretch stretch;
    };
    // On a mark, the lookups part: 16 has 0 before it, yet its stretch starts at 16.
    const Case cases[] = {
        {0, std::nullopt, 16, {0, 16}},  {5, 0, 16, {0, 16}},   {16, 0, 32, {16, 32}},
        {17, 16, 32, {16, 32}},          {80, 32, std::nullopt, {80, 96}}, {95, 80, std::nullopt, {80, 96}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(markBefore(marks, c.position), c.before) << c.position;
        EXPECT_EQ(markAfter(marks, c.position), c.after) << c.position;
        EXPECT_EQ(stretchAround(marks, c.position, 96), c.stretch) << c.position;
    }
    // No marks: the whole video.
    EXPECT_EQ(stretchAround({}, 40, 96), (Stretch{0, 96}));
    EXPECT_EQ(markAfter({}, 40), std::nullopt);
    // Before the first mark, the stretch starts at the first frame.
    const std::vector<std::int64_t> late = {20};
    EXPECT_EQ(stretchAround(late, 3, 96), (Stretch{0, 20}));
}

}  // namespace
}  // namespace kestrin
