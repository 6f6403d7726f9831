#include <gtest/gtest.h>

#include <cmath>

#include "tempo/session_clock.h"
#include "tempo/tempo_map.h"

namespace kestrin {
namespace {

constexpr std::size_t kRow24 = 4, kRowDf = 2;

// Hits on the beats of a first tempo from its downbeat, then, from a hit that is on a beat of
// both, on the beats of a second tempo.
struct TwoSections {
    std::vector<Hit> hits;
    std::vector<std::pair<std::int64_t, BarBeatTick>> expected;  // hit frame's exact place
    std::size_t split = 0;
};

TEST(TempoMap, TwoSectionsPutEachSectionsHitsOnItsBeats) {
    for (const std::size_t row : {kRow24, kRowDf}) {
        for (const Meter meter : {Meter{4, 4}, Meter{3, 4}, Meter{6, 8}}) {
            const double fps = framesPerSecond(row);
            TempoSearch search;
            search.rateRow = row;
            search.meter = meter;
            search.downbeat = DownbeatRule::OnHit;
            search.downbeatHit = 0;
            const double bpmA = 100.0, bpmB = 137.0;
            const double qA = quarterFramesAt(bpmA, BeatUnit::Quarter, fps);
            const double qB = quarterFramesAt(bpmB, BeatUnit::Quarter, fps);
            const double downbeat = 300.0;
            std::vector<Hit> hits;
            // Section A: quarters 0..21 at 100, every third; the split on quarter 22 (not a bar
            // line in 4/4 or 3/4, so A ends in a fitted bar).
            for (int j = 0; j < 22; j += 3) hits.push_back({std::llround(downbeat + j * qA), j == 0});
            const std::size_t split = hits.size();
            const double splitFrame = std::round(downbeat + 22 * qA);
            for (int j = 0; j < 40; j += 2) hits.push_back({std::llround(splitFrame + j * qB), j % 8 == 0});

            const TempoSection sections[] = {{0, bpmA}, {split, bpmB}};
            const TempoMap map = tempoMapOf(hits, search, sections);
            ASSERT_FALSE(map.segments.empty());
            ASSERT_EQ(map.downbeats.size(), 2u);
            EXPECT_DOUBLE_EQ(map.downbeats[0], static_cast<double>(hits[0].frame));
            EXPECT_DOUBLE_EQ(map.downbeats[1], splitFrame);
            // The session start cuts a fitted bar; section A runs on to a fitted bar before B.
            EXPECT_TRUE(map.segments.front().fitted);
            EXPECT_DOUBLE_EQ(map.segments.front().grid.downbeat, 0.0);

            const double beatsPerBar = barQuarters(meter);
            const auto barsOfA = static_cast<std::int64_t>(std::floor(22 / beatsPerBar + 1e-9));
            const bool fittedEnd = std::fmod(22.0, beatsPerBar) != 0.0;
            const std::int64_t firstBarOfB = 1 + barsOfA + (fittedEnd ? 1 : 0);
            for (std::size_t i = 0; i < hits.size(); ++i) {
                const HitPlace p = map.place(static_cast<double>(hits[i].frame));
                const bool inFitted = map.at(static_cast<double>(hits[i].frame)).fitted;
                // On its beat within the half frame its rounding moved it, a little more in
                // the fitted bar, whose length takes up the split hit's rounding too.
                EXPECT_LE(p.framesOff, inFitted ? 1.0 : 0.5 + 1e-9) << "hit " << i;
                if (i >= split) {
                    // Two quarters a hit from the split, which is bar firstBarOfB beat 1; up
                    // to half a frame of rounding is that many ticks either way.
                    const std::int64_t barTicks = std::llround(beatsPerBar * 960);
                    const std::int64_t beatTicks = std::llround(meterBeatQuarters(meter) * 960);
                    const std::int64_t ticks = (p.where.bar - firstBarOfB) * barTicks + (p.where.beat - 1) * beatTicks +
                                               p.where.tick;
                    const auto want = static_cast<std::int64_t>(i - split) * 2 * 960;
                    EXPECT_LE(std::abs(ticks - want), std::llround(std::ceil(0.5 / qB * 960))) << "hit " << i;
                }
            }
            EXPECT_EQ(map.place(splitFrame).where, (BarBeatTick{firstBarOfB, 1, 0}));
            EXPECT_EQ(map.place(static_cast<double>(hits[0].frame)).where, (BarBeatTick{1, 1, 0}));
        }
    }
}

TEST(TempoMap, SectionSearchesStartEachLaterSectionOnItsFirstHit) {
    std::vector<Hit> hits;
    for (int j = 0; j < 16; ++j) hits.push_back({std::llround(50 + j * 12.0), false});   // 120 at 24 fps
    for (int j = 0; j < 16; ++j) hits.push_back({std::llround(242 + j * 16.0), false});  // 90
    TempoSearch search;
    search.rateRow = kRow24;
    const std::size_t splits[] = {16};
    const auto ranked = findSectionTempos(hits, search, splits);
    ASSERT_EQ(ranked.size(), 2u);
    ASSERT_FALSE(ranked[0].empty());
    ASSERT_FALSE(ranked[1].empty());
    EXPECT_DOUBLE_EQ(ranked[0][0].bpm, 120.0);
    EXPECT_DOUBLE_EQ(ranked[1][0].bpm, 90.0);
    EXPECT_DOUBLE_EQ(ranked[1][0].grid.downbeat, 242.0);
    EXPECT_EQ(ranked[1][0].places.size(), 16u);
}

TEST(TempoMap, RefusesSectionsOutOfOrder) {
    const std::vector<Hit> hits{{10, false}, {20, false}, {30, false}};
    const TempoSection backwards[] = {{0, 120.0}, {2, 100.0}, {1, 90.0}};
    EXPECT_TRUE(tempoMapOf(hits, TempoSearch{}, backwards).segments.empty());
    const TempoSection notFromTheStart[] = {{1, 120.0}};
    EXPECT_TRUE(tempoMapOf(hits, TempoSearch{}, notFromTheStart).segments.empty());
}

}  // namespace
}  // namespace kestrin
