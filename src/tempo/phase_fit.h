#pragma once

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
    struct Residue {
        double r;
        double w;
    };
    // Kept between calls so a search over thousands of periods allocates once.
    std::vector<Residue> residues_;
    std::vector<double> pos_, sumW_, sumWPos_;
};

}  // namespace kestrin
