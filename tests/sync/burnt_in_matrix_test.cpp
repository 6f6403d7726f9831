// The whole matrix of drawn timecode windows: the rate of first labels read right, no wrong
// label without a warning, and every window found over its label. Labelled "matrix": `make test-matrix` runs it, `make unit` does not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "sync/burnt_in_matrix_check.h"

namespace kestrin {
namespace {

using namespace test::burnt_matrix;

TEST(BurntInMatrix, TheFirstLabelIsReadRightOnNearlyEveryCaseAndNeverWrongWithoutAWarning) {
    const auto began = std::chrono::steady_clock::now();
    std::size_t right = 0, warned = 0, wrong = 0, misplaced = 0;
    for (const Case& c : cases()) {
        const Checked r = check(c);
        right += r.outcome == Outcome::Right;
        warned += r.outcome == Outcome::Warned;
        wrong += r.outcome == Outcome::Wrong;
        // A window found must lie over the label: it is the shot detector's region to leave out.
        if (r.window && !r.windowOverLabel) ++misplaced;
        EXPECT_NE(r.outcome, Outcome::Wrong) << c.what << ": " << r.detail;
        if (r.outcome != Outcome::Right) std::printf("not read: %s: %s\n", c.what.c_str(), r.detail.c_str());
        if (r.window) EXPECT_TRUE(r.windowOverLabel) << c.what;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("burnt-in matrix: %zu cases, %zu right, %zu warned, %zu wrong, %zu windows misplaced; %.1f s\n",
                cases().size(), right, warned, wrong, misplaced, seconds);
    // The aim is 98 %; some windows over a busy moving picture are not found or not read well
    // enough yet, so this holds the rate reached against falling back.
    EXPECT_GE(right * 100, cases().size() * 78);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(misplaced, 0u);
}

}  // namespace
}  // namespace kestrin
