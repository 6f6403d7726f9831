#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kestrin {

// The grid offset, in [0, period), that minimises the weighted sum of each point's distance to
// its nearest grid line, and that sum. The sum is piecewise linear in the offset with its
// valleys at the points' own residues, so the best offset is one of them: sorting the residues
// and sweeping them with prefix sums finds it in O(n log n), whatever the precision wanted.
struct PhaseFit {
    double offset = 0.0;
    double cost = 0.0;
};

class PhaseFitter {
public:
    PhaseFit best(std::span<const double> points, std::span<const double> weights, double period);
    // The same sum at a given offset, in O(n).
    static double costAt(std::span<const double> points, std::span<const double> weights, double period, double offset);

private:
    // For more points than the keys can index.
    PhaseFit bestByValue(std::span<const double> points, std::span<const double> weights, double period);
    PhaseFit sweep(double period);

    // Kept between calls so a search over thousands of periods allocates once. The residues
    // are sorted as integers: the phase in the high bits, the point's index in the low ones.
    std::vector<double> residue_;
    std::vector<std::uint64_t> keys_, wrapped_;
    // The points in the order of the last call's residues. Neighbouring periods order them
    // nearly alike, so sorting from it moves few; a point that wrapped past the period is
    // moved to the front first.
    std::vector<std::uint32_t> order_;
    std::vector<double> lastPhase_;
    std::vector<double> sortedR_, sortedW_, sumW_, sumWR_;
};

}  // namespace kestrin
