// The whole matrix of drawn timecode windows: the rate of first labels read right, no wrong
// label without a warning, and every window found over its label. Labelled "matrix": `make test-matrix` runs it, `make unit` does not.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "support/burnt_in_other_windows.h"
#include "sync/burnt_in_matrix_check.h"

namespace kestrin {
namespace {

using namespace test::burnt_matrix;

struct Tally {
    std::size_t right = 0, warned = 0, wrong = 0, misplaced = 0, boxes = 0, boxesRight = 0;
};

// Checks every case, telling each one not read right and why (with each frame's reading).
Tally checkAll(const std::vector<Case>& all) {
    Tally t;
    for (const Case& c : all) {
        const Checked r = check(c);
        t.right += r.outcome == Outcome::Right;
        t.warned += r.outcome == Outcome::Warned;
        t.wrong += r.outcome == Outcome::Wrong;
        t.boxes += onABox(c);
        t.boxesRight += onABox(c) && r.outcome == Outcome::Right;
        // A window found must lie over the label: it is the shot detector's region to leave out.
        if (r.window && !r.windowOverLabel) ++t.misplaced;
        EXPECT_NE(r.outcome, Outcome::Wrong) << c.what << ": " << r.detail;
        if (r.outcome != Outcome::Right) {
            std::printf("not read: %s: %s\n", c.what.c_str(), r.detail.c_str());
            if (r.window) std::printf("  readings: %s\n", readingsText(*r.window).c_str());
        }
        if (r.window) EXPECT_TRUE(r.windowOverLabel) << c.what;
    }
    return t;
}

void printTally(const char* name, const std::vector<Case>& all, const Tally& t, double seconds) {
    std::printf("%s: %zu cases, %zu right (%zu of %zu on a box, %zu of %zu without), %zu warned, %zu wrong, "
                "%zu windows misplaced; %.1f s\n",
                name, all.size(), t.right, t.boxesRight, t.boxes, t.right - t.boxesRight, all.size() - t.boxes, t.warned,
                t.wrong, t.misplaced, seconds);
}

TEST(BurntInMatrix, TheFirstLabelIsReadRightOnNearlyEveryCaseAndNeverWrongWithoutAWarning) {
    const auto began = std::chrono::steady_clock::now();
    const Tally t = checkAll(cases());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    printTally("burnt-in matrix", cases(), t, seconds);
    const std::size_t right = t.right, wrong = t.wrong, misplaced = t.misplaced;
    // The aim is 98 %; some windows over a busy moving picture are not found or not read well
    // enough yet, so this holds the rate reached against falling back.
    EXPECT_GE(right * 100, cases().size() * 95);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(misplaced, 0u);
}

// Windows unlike the matrix's, so that a rule fitted to the matrix shows: never a wrong label
// without a warning, and a window found lies over its label. How many are read is told.
TEST(BurntInMatrix, WindowsUnlikeTheMatrixAreNeverReadWrongWithoutAWarning) {
    const auto began = std::chrono::steady_clock::now();
    const Tally t = checkAll(otherCases());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    printTally("other burnt-in windows", otherCases(), t, seconds);
    EXPECT_EQ(t.wrong, 0u);
    EXPECT_EQ(t.misplaced, 0u);
}

}  // namespace
}  // namespace kestrin
