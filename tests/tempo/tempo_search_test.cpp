/*
 * Tests the tempo search from its arithmetic up: placing a frame in a bar grid, fitting the grid's
 * phase, scoring one given tempo and ranking many. The expected results come from outside the
 * search: brute force over candidate offsets, hits generated from a known tempo, and distances
 * worked out in seconds. The random tests draw from generators with fixed seeds, and each draw
 * moves the generator on, so adding or reordering a draw changes the cases that follow it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "tempo/phase_fit.h"
#include "tempo/session_clock.h"
#include "tempo/tempo_search.h"

namespace kestrin {
namespace {

constexpr std::size_t kRow30 = 0, kRowDf = 2, kRow25 = 3, kRow24 = 4, kRow23976 = 5;

TEST(BeatGrid, PlacesFramesInBarsBeatsAndTicksAroundTheDownbeat) {
    struct Case {
        Meter meter;
        double frame;
        BarBeatTick where;
    };
    // A quarter note of 10 frames, bar 1 beat 1 on frame 100.
    const Case cases[] = {
        {{4, 4}, 100, {1, 1, 0}},   {{4, 4}, 105, {1, 1, 480}}, {{4, 4}, 139.999, {2, 1, 0}},
        {{4, 4}, 140, {2, 1, 0}},   {{4, 4}, 90, {0, 4, 0}},    {{4, 4}, 55, {-1, 4, 480}},
        {{6, 8}, 115, {1, 4, 0}},   {{6, 8}, 130, {2, 1, 0}},   {{7, 8}, 135, {2, 1, 0}},
        {{12, 8}, 160, {2, 1, 0}},  {{3, 4}, 129, {1, 3, 864}},
        // Within half a tick of the bar line: the bar line, not a tick of 960 in beat 4.
    };
    for (const Case& c : cases) {
        const BeatGrid grid{100.0, 10.0, c.meter, 1.0, 1};
        const BarBeatTick got = grid.place(c.frame);
        EXPECT_EQ(got, c.where) << c.meter.beats << "/" << c.meter.unit << " frame " << c.frame;
    }
}

TEST(PhaseFitter, FindsTheSameBestOffsetAsTryingEveryResidue) {
    std::mt19937_64 rng(7);
    PhaseFitter fitter;
    for (int round = 0; round < 200; ++round) {
        const std::size_t n = 1 + rng() % 60;
        // Odd rounds take any period; even ones take 100 divided by 1 to 9, so that at a period of
        // 50, say, points 10 and 60 share a residue.
        const double period = round % 2 ? std::uniform_real_distribution<double>(0.7, 90.0)(rng)
                                        : 100.0 / static_cast<double>(1 + rng() % 9);
        std::vector<double> points(n), weights(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Whole frames, as hits are, so residues tie and fall half a period apart.
            points[i] = static_cast<double>(rng() % 5000);
            weights[i] = rng() % 3 == 0 ? 4.0 : 1.0;
        }
        const PhaseFit fit = fitter.best(points, weights, period);
        double brute = INFINITY;
        for (const double p : points) brute = std::min(brute, PhaseFitter::costAt(points, weights, period, p));
        // Nothing between the residues does better either.
        for (int k = 0; k < 400; ++k) {
            brute = std::min(brute, PhaseFitter::costAt(points, weights, period, period * k / 400.0));
        }
        // Costs are compared rather than offsets, since several offsets can tie for the lowest.
        // The 1 keeps the tolerance above zero where the best cost is zero, as with a single
        // point.
        EXPECT_NEAR(fit.cost, brute, 1e-6 * (1 + brute)) << "round " << round;
        EXPECT_NEAR(PhaseFitter::costAt(points, weights, period, fit.offset), fit.cost, 1e-6 * (1 + brute));
    }
}

// Hits on random landing lines of a known tempo, meter and phase, each on the frame nearest to
// its exact time, so moved by up to half a frame.
struct MadeHits {
    std::vector<Hit> hits;
    TempoSearch search;
    double bpm = 0.0;
};

MadeHits makeHits(std::mt19937_64& rng) {
    constexpr std::size_t rows[] = {kRow23976, kRow24, kRow25, kRowDf, kRow30};
    constexpr double steps[] = {1.0, 0.5, 0.25, 0.1};
    MadeHits made;
    TempoSearch& s = made.search;
    s.rateRow = rows[rng() % 5];
    s.step = steps[rng() % 4];
    s.meter = kMeters[rng() % kMeters.size()];
    s.unit = kBeatUnits[rng() % kBeatUnits.size()].unit;
    s.downbeat = rng() % 2 ? DownbeatRule::Free : DownbeatRule::OnHit;
    s.downbeatHit = 0;
    const auto steps_ = static_cast<std::int64_t>(std::llround((s.highBpm - s.lowBpm) / s.step));
    // A whole number of steps above lowBpm, both ends of the range included, so the true tempo is
    // one that stepping from lowBpm reaches.
    made.bpm = s.lowBpm + static_cast<double>(static_cast<std::int64_t>(rng() % (steps_ + 1))) * s.step;
    const double fps = framesPerSecond(s.rateRow);
    // A landing grid finer than four frames is redrawn: hits a frame apart cannot tell one tempo
    // of it from another, the half frame they are moved being near what random hits miss by.
    double line = 0.0;
    // Only the landing is redrawn, so the loop ends only if some landing gives four frames or more
    // at the tempo, unit and rate already drawn. At 120 quarters a minute and 24 fps, a line on
    // each quarter is 12 frames and passes.
    do {
        s.landing = kLandings[rng() % kLandings.size()].landing;
        line = quarterFramesAt(made.bpm, s.unit, fps) * gridQuarters(s.landing, s.unit);
    } while (line < 4.0);
    const double downbeat = std::uniform_real_distribution<double>(0.0, 5000.0)(rng);
    // Between one and three minutes of music.
    const auto lines = static_cast<std::int64_t>(std::uniform_real_distribution<double>(60.0, 180.0)(rng) * fps / line);
    const std::size_t count = 12 + rng() % 30;
    std::set<std::int64_t> picked{0};
    while (picked.size() < count) picked.insert(static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(lines)));
    // The set gives the lines in rising order, so the hits are in frame order, and lines four or
    // more frames apart never round to the same frame.
    for (const std::int64_t j : picked) {
        made.hits.push_back({std::llround(downbeat + static_cast<double>(j) * line), rng() % 4 == 0});
    }
    return made;
}

// A made set does not always pin its tempo down: if all the lines drawn happen to be even, half
// the tempo fits just as well. So 95 in 100 must be found, not all.
TEST(TempoSearch, FindsTheTempoOfHitsMadeFromItAtRankOneWithinOneStep) {
    std::mt19937_64 rng(20270103);
    constexpr int kCases = 1000;
    int found = 0;
    std::vector<std::string> missed;
    for (int c = 0; c < kCases; ++c) {
        const MadeHits made = makeHits(rng);
        const auto fits = findTempos(made.hits, made.search);
        ASSERT_FALSE(fits.empty());
        if (std::abs(fits[0].bpm - made.bpm) <= made.search.step + 1e-9) {
            ++found;
        } else if (missed.size() < 10) {
            // The enum values index the tables, so these names are right only while kLandings and
            // kBeatUnits stay in the order of their enums.
            missed.push_back(std::to_string(made.bpm) + " found " + std::to_string(fits[0].bpm) + " landing " +
                             kLandings[static_cast<int>(made.search.landing)].token + " unit " +
                             kBeatUnits[static_cast<int>(made.search.unit)].token + " hits " +
                             std::to_string(made.hits.size()));
        }
    }
    for (const auto& m : missed) std::printf("missed: %s\n", m.c_str());
    std::printf("found at rank 1 within one step: %d of %d\n", found, kCases);
    EXPECT_GE(found, kCases * 95 / 100);
}

// The figures straight from the definition: each hit's label turned into real seconds with
// the project's timecode counting, its distance to the nearest landing line in seconds, back to
// frames.
TEST(TempoSearch, FramesOffEqualADirectComputationAcrossDropFrameMinutes) {
    const Timecode session(0, 59, 58, 0);
    struct Label {
        Timecode tc;
        bool important;
    };
    // Across the labels drop-frame skips at 01:00:00 is none (tenth minute) and at 01:01:00 two.
    const Label labels[] = {
        {{0, 59, 59, 29}, true}, {{1, 0, 0, 14}, false}, {{1, 0, 59, 29}, false}, {{1, 1, 0, 2}, true},
        {{1, 1, 0, 17}, false},  {{1, 1, 3, 0}, true},   {{1, 2, 10, 11}, false}, {{1, 9, 59, 29}, true},
    };
    std::vector<Hit> hits;
    for (const Label& l : labels) {
        const auto frame = frameOfLabel(l.tc, session, kRowDf);
        ASSERT_TRUE(frame.ok());
        hits.push_back({*frame, l.important});
    }
    ASSERT_EQ(hits[3].frame - hits[2].frame, 1) << "01:00:59;29 and 01:01:00;02 are neighbours";

    for (const Meter meter : {Meter{4, 4}, Meter{6, 8}}) {
        for (const Landing landing : {Landing::Beats, Landing::Triplets}) {
            TempoSearch search;
            search.rateRow = kRowDf;
            search.meter = meter;
            search.landing = landing;
            search.unit = BeatUnit::DottedQuarter;
            const double bpm = 97.25;
            // The first hit, on frame 59, comes before this downbeat, so a negative distance is
            // measured too.
            const double downbeatFrame = 61.0;
            const TempoFit fit = fitAt(hits, search, bpm, downbeatFrame);

            const double frameSeconds = 1001.0 / 30000.0;
            // The tempo counts dotted quarters, 60 / 97.25 = 0.617 s each; dividing by 1.5 gives
            // the quarter, 0.411 s, which gridQuarters scales to a landing line.
            const double lineSeconds = 60.0 / bpm / 1.5 * gridQuarters(landing, search.unit);
            double impSum = 0, impMax = 0, otherSum = 0;
            int imp = 0, other = 0;
            std::size_t within = 0;
            for (const Hit& h : hits) {
                const double t = static_cast<double>(h.frame) * frameSeconds - downbeatFrame * frameSeconds;
                const double off = std::abs(t - std::round(t / lineSeconds) * lineSeconds) / frameSeconds;
                within += off <= 0.5 ? 1 : 0;
                if (h.important) {
                    impSum += off, impMax = std::max(impMax, off), ++imp;
                } else {
                    otherSum += off, ++other;
                }
            }
            // The figures are optional and must be there before they are read; four labels are
            // important and four are not, so neither count is zero.
            ASSERT_TRUE(fit.importantMean && fit.importantMax && fit.otherMean);
            EXPECT_NEAR(*fit.importantMean, impSum / imp, 1e-6);
            EXPECT_NEAR(*fit.importantMax, impMax, 1e-6);
            EXPECT_NEAR(*fit.otherMean, otherSum / other, 1e-6);
            EXPECT_EQ(fit.within, within);
        }
    }
}

TEST(TempoSearch, ListsLocalBestsBestFirstAndHonoursTheDownbeatRule) {
    // Hits on every beat of 4/4 at 120 at 25 fps: a beat is 12.5 frames.
    std::vector<Hit> hits;
    // Odd beats fall on a half frame and llround moves them up: beat 1, at 52.5, becomes 53. Each
    // hit is thus at most half a frame off, which still counts as within below.
    for (int j = 0; j < 32; ++j) hits.push_back({std::llround(40 + j * 12.5), j % 8 == 0});
    TempoSearch search;
    search.rateRow = kRow25;
    search.step = 0.5;
    for (const DownbeatRule rule : {DownbeatRule::Free, DownbeatRule::OnHit, DownbeatRule::AtScanStart, DownbeatRule::AtFrame}) {
        search.downbeat = rule;
        search.downbeatHit = 8;  // frame 140
        search.scanStartFrame = 40;
        search.downbeatFrame = 140.0;
        const bool on140 = rule == DownbeatRule::OnHit || rule == DownbeatRule::AtFrame;
        const auto fits = findTempos(hits, search);
        ASSERT_GE(fits.size(), 2u);
        EXPECT_DOUBLE_EQ(fits[0].bpm, 120.0);
        EXPECT_EQ(fits[0].within, hits.size());
        for (std::size_t i = 1; i < fits.size(); ++i) {
            EXPECT_LE(fits[i - 1].score, fits[i].score + 1e-9);
            EXPECT_GT(std::abs(fits[i].bpm - fits[0].bpm), search.step) << "a neighbour listed";
        }
        EXPECT_NEAR(fits[0].grid.downbeat, on140 ? 140.0 : 40.0, 0.5);
        // Hit 8 is eight beats after frame 40, two bars of 4/4, so it opens bar 3 when bar 1
        // starts at 40, and bar 1 when the downbeat is the hit itself.
        EXPECT_EQ(fits[0].places[8].where, (BarBeatTick{on140 ? 1 : 3, 1, 0}));
    }
    search.lowBpm = 200, search.highBpm = 100;
    EXPECT_TRUE(findTempos(hits, search).empty());
    EXPECT_TRUE(findTempos({}, TempoSearch{}).empty());
}

TEST(TempoTerms, TokensNameTheChoicesOffered) {
    EXPECT_EQ(meterOfToken("6/8"), (Meter{6, 8}));
    EXPECT_FALSE(meterOfToken("9/8"));
    EXPECT_EQ(beatUnitOfToken("dotted-quarter"), BeatUnit::DottedQuarter);
    EXPECT_EQ(landingOfToken("triplets"), Landing::Triplets);
    EXPECT_EQ(stepOfToken("0.25"), 0.25);
    // 0.3 reads as a number but is not a step on offer; 1x must be refused for the text after its
    // digit.
    EXPECT_FALSE(stepOfToken("0.3"));
    EXPECT_FALSE(stepOfToken("1x"));
    EXPECT_DOUBLE_EQ(gridQuarters(Landing::Beats, BeatUnit::Half), 2.0);
    EXPECT_DOUBLE_EQ(barQuarters({7, 8}), 3.5);
}

}  // namespace
}  // namespace kestrin
