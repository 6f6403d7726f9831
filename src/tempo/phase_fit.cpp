#include "tempo/phase_fit.h"

#include <algorithm>
#include <cmath>

namespace kestrin {

double PhaseFitter::costAt(std::span<const double> points, std::span<const double> weights, double period,
                           double offset) {
    double cost = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double phase = (points[i] - offset) / period;
        cost += weights[i] * std::abs(phase - std::round(phase)) * period;
    }
    return cost;
}

PhaseFit PhaseFitter::best(std::span<const double> points, std::span<const double> weights, double period) {
    const std::size_t n = points.size();
    if (n == 0) return {};
    residues_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        double r = std::fmod(points[i], period);
        if (r < 0) r += period;
        residues_[i] = {r, weights[i]};
    }
    std::sort(residues_.begin(), residues_.end(), [](const Residue& a, const Residue& b) { return a.r < b.r; });
    // Three copies of the circle laid end to end, so every window of one period around a
    // residue of the middle copy is a plain run of the array.
    pos_.resize(3 * n);
    sumW_.resize(3 * n + 1);
    sumWPos_.resize(3 * n + 1);
    sumW_[0] = sumWPos_[0] = 0.0;
    for (std::size_t j = 0; j < 3 * n; ++j) {
        const Residue& res = residues_[j % n];
        pos_[j] = res.r + static_cast<double>(j / n) * period;
        sumW_[j + 1] = sumW_[j] + res.w;
        sumWPos_[j + 1] = sumWPos_[j] + res.w * pos_[j];
    }
    const double half = period / 2.0;
    PhaseFit bestFit{residues_[0].r, INFINITY};
    std::size_t lo = 0;
    for (std::size_t k = n; k < 2 * n; ++k) {
        const double c = pos_[k];
        while (pos_[lo] < c - half) ++lo;
        // Exactly one copy of each point: a residue half a period away, which rounding could
        // leave out of both ends of a window bounded by value, is counted once.
        const std::size_t hi = lo + n;
        const double left = c * (sumW_[k] - sumW_[lo]) - (sumWPos_[k] - sumWPos_[lo]);
        const double right = (sumWPos_[hi] - sumWPos_[k]) - c * (sumW_[hi] - sumW_[k]);
        const double cost = left + right;
        if (cost < bestFit.cost) bestFit = {c - period, cost};
    }
    return bestFit;
}

}  // namespace kestrin
