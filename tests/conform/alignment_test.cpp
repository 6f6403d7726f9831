// The alignment on made-up fingerprints: every kind of re-edit, at noise a re-encode brings,
// found to the frame; and the ends of the range (nothing old, nothing new, nothing in common).
#include <gtest/gtest.h>

#include <map>

#include "conform/alignment.h"
#include "synthetic_reel.h"

namespace kestrin {

void PrintTo(const Stretch& s, std::ostream* os) {
    *os << "{new " << s.newStart << "+" << s.length << " old " << (s.oldStart ? std::to_string(*s.oldStart) : "-") << "}";
}

namespace {

using Pieces = std::vector<std::pair<std::int64_t, std::int64_t>>;

// What the alignment must find: each new frame on the old frame that shows the same source
// frame, or on none; runs of one diagonal make a stretch.
std::vector<Stretch> truth(const Pieces& oldPieces, const Pieces& newPieces) {
    std::map<std::int64_t, std::int64_t> oldFrameOf;
    std::int64_t i = 0;
    for (const auto& [from, to] : oldPieces) {
        for (std::int64_t f = from; f < to; ++f) oldFrameOf[f] = i++;
    }
    std::vector<Stretch> out;
    std::int64_t j = 0;
    for (const auto& [from, to] : newPieces) {
        for (std::int64_t f = from; f < to; ++f, ++j) {
            const auto it = oldFrameOf.find(f);
            const std::optional<std::int64_t> old = it == oldFrameOf.end() ? std::nullopt : std::optional(it->second);
            if (!out.empty()) {
                Stretch& last = out.back();
                const bool continues = old ? last.oldStart && *last.oldStart + last.length == *old : !last.oldStart;
                if (continues) {
                    ++last.length;
                    continue;
                }
            }
            out.push_back({j, 1, old});
        }
    }
    return out;
}

// Twelve shots of 20 to 50 frames; the old version holds the first ten, the last two are new
// material.
struct Fixture {
    synthetic::Source source = synthetic::randomSource(12, 20, 50, 3);
    std::vector<std::int64_t> s = source.shotStarts();  // s[k]: first frame of shot k + 1
    std::int64_t end(std::size_t shot) const { return shot + 1 < s.size() ? s[shot + 1] : source.length(); }
    Pieces oldPieces() const { return {{0, s[10]}}; }
};

TEST(Alignment, FindsEveryReEditToTheFrame) {
    const Fixture x;
    const auto& s = x.s;
    struct Case {
        const char* what;
        Pieces pieces;
        double noise;
    };
    const Case cases[] = {
        {"the same picture", {{0, s[10]}}, 1.0},
        {"shot 3 five frames short at its head", {{0, s[2]}, {s[2] + 5, s[10]}}, 1.0},
        {"shot 5 one frame short at its tail", {{0, s[5] - 1}, {s[5], s[10]}}, 1.0},
        {"shot 6 one frame short at its head", {{0, s[5]}, {s[5] + 1, s[10]}}, 1.0},
        {"shot 4 removed", {{0, s[3]}, {s[4], s[10]}}, 1.0},
        {"shot 11 inserted after shot 2", {{0, s[2]}, {s[10], s[11]}, {s[2], s[10]}}, 1.0},
        {"shots 6 and 7 swapped", {{0, s[5]}, {s[6], s[7]}, {s[5], s[6]}, {s[7], s[10]}}, 1.0},
        {"shot 2 shown twice", {{0, s[2]}, {s[1], s[10]}}, 1.0},
        {"a cutaway over frames 10 to 20 of shot 5", {{0, s[4] + 10}, {s[10], s[10] + 10}, {s[4] + 20, s[10]}}, 1.0},
        {"one foreign frame in shot 5", {{0, s[4] + 12}, {s[11] + 3, s[11] + 4}, {s[4] + 12, s[10]}}, 1.0},
        {"starts and ends inside shots", {{7, s[9] + 9}}, 1.0},
        {"every shot in reverse order",
         {{s[9], s[10]}, {s[8], s[9]}, {s[7], s[8]}, {s[6], s[7]}, {s[5], s[6]}, {s[4], s[5]}, {s[3], s[4]}, {s[2], s[3]},
          {s[1], s[2]}, {0, s[1]}},
         1.0},
        {"everything at once, noisier",
         {{0, s[2]}, {s[10], s[11]}, {s[2] + 5, s[3]}, {s[4], s[5] - 1}, {s[6], s[7]}, {s[5], s[6]}, {s[7] + 1, s[10]}},
         1.6},
    };
    const auto old = synthetic::version(x.source, x.oldPieces());
    // Asking the index about every frame, and about every fourth as the default does.
    for (const std::int64_t every : {1, 4}) {
        AlignmentCosts costs;
        costs.lookupEvery = every;
        for (const Case& c : cases) {
            const auto fresh = synthetic::version(x.source, c.pieces, c.noise);
            EXPECT_EQ(alignVersions(old, fresh, costs), truth(x.oldPieces(), c.pieces)) << c.what << ", every " << every;
        }
    }
}

TEST(Alignment, AnOldVersionReEncodedToo) {
    // Both versions carry their own noise: neither is the clean source.
    const Fixture x;
    const Pieces edit = {{0, x.s[3]}, {x.s[4] + 2, x.s[10]}};
    const auto old = synthetic::version(x.source, x.oldPieces(), 1.0, 11);
    const auto fresh = synthetic::version(x.source, edit, 1.0, 12);
    EXPECT_EQ(alignVersions(old, fresh), truth(x.oldPieces(), edit));
}

TEST(Alignment, EmptyAndUnrelatedVersions) {
    const Fixture x;
    const auto old = synthetic::version(x.source, x.oldPieces());
    const auto foreign = synthetic::version(x.source, {{x.s[10], x.source.length()}}, 0.5);
    const auto foreignLength = static_cast<std::int64_t>(foreign.size());
    EXPECT_EQ(alignVersions(old, {}), std::vector<Stretch>{});
    EXPECT_EQ(alignVersions({}, foreign), (std::vector<Stretch>{{0, foreignLength, std::nullopt}}));
    EXPECT_EQ(alignVersions(old, foreign), (std::vector<Stretch>{{0, foreignLength, std::nullopt}}));
    // One frame each way.
    EXPECT_EQ(alignVersions(std::span(old).first(1), std::span(old).first(1)), (std::vector<Stretch>{{0, 1, 0}}));
    EXPECT_EQ(alignVersions(std::span(old).subspan(30, 1), std::span(old).subspan(30, 1)), (std::vector<Stretch>{{0, 1, 0}}));
}

}  // namespace
}  // namespace kestrin
