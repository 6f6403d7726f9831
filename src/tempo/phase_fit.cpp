#include "tempo/phase_fit.h"

#include <algorithm>
#include <cmath>
#include <tuple>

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

namespace {

constexpr int kIndexBits = 20;
constexpr double kPhaseScale = static_cast<double>(std::uint64_t{1} << (64 - kIndexBits));
constexpr std::uint64_t kIndexMask = (std::uint64_t{1} << kIndexBits) - 1;

// Insertion sort, for keys nearly in order; gives up (false) once it has moved too many.
bool sortNearlySorted(std::vector<std::uint64_t>& keys, std::size_t budget) {
    std::size_t moved = 0;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const std::uint64_t key = keys[i];
        std::size_t j = i;
        while (j > 0 && keys[j - 1] > key) {
            keys[j] = keys[j - 1];
            --j;
        }
        keys[j] = key;
        moved += i - j;
        if (moved > budget) return false;
    }
    return true;
}

}  // namespace

PhaseFit PhaseFitter::best(std::span<const double> points, std::span<const double> weights, double period) {
    const std::size_t n = points.size();
    if (n == 0) return {};
    if (n >= (std::size_t{1} << kIndexBits)) return bestByValue(points, weights, period);
    residue_.resize(n);
    const bool again = order_.size() == n;
    if (!again) {
        order_.resize(n);
        lastPhase_.assign(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<std::uint32_t>(i);
    }
    const double inverse = 1.0 / period;
    keys_.clear();
    wrapped_.clear();
    for (const std::uint32_t i : order_) {
        double phase = points[i] * inverse;
        phase -= std::floor(phase);
        // Rounding can give a phase of 1 for a point just short of a line.
        if (phase >= 1.0) phase = 0.0;
        residue_[i] = phase * period;
        const std::uint64_t key = static_cast<std::uint64_t>(phase * kPhaseScale) << kIndexBits | i;
        // Half a turn back since the last period: it went round past the line.
        (phase < lastPhase_[i] - 0.5 ? wrapped_ : keys_).push_back(key);
        lastPhase_[i] = phase;
    }
    keys_.insert(keys_.begin(), wrapped_.begin(), wrapped_.end());
    if (!again || !sortNearlySorted(keys_, 8 * n)) std::sort(keys_.begin(), keys_.end());
    for (std::size_t j = 0; j < n; ++j) order_[j] = static_cast<std::uint32_t>(keys_[j] & kIndexMask);
    sortedR_.resize(n);
    sortedW_.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        sortedR_[j] = residue_[order_[j]];
        sortedW_[j] = weights[order_[j]];
    }
    return sweep(period);
}

PhaseFit PhaseFitter::bestByValue(std::span<const double> points, std::span<const double> weights, double period) {
    const std::size_t n = points.size();
    std::vector<std::pair<double, double>> residues(n);
    for (std::size_t i = 0; i < n; ++i) {
        double r = std::fmod(points[i], period);
        if (r < 0) r += period;
        residues[i] = {r, weights[i]};
    }
    std::sort(residues.begin(), residues.end());
    sortedR_.resize(n);
    sortedW_.resize(n);
    for (std::size_t j = 0; j < n; ++j) std::tie(sortedR_[j], sortedW_[j]) = residues[j];
    return sweep(period);
}

// Around a candidate c every point lies either within half a period of it on the line, or
// below c - P/2 (nearest to the line a period up) or at c + P/2 and above (a period down): each
// point in exactly one of the four runs of the sorted residues, whose sums come from prefix
// sums of the weights and weighted residues.
PhaseFit PhaseFitter::sweep(double period) {
    const std::size_t n = sortedR_.size();
    sumW_.resize(n + 1);
    sumWR_.resize(n + 1);
    sumW_[0] = sumWR_[0] = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        sumW_[j + 1] = sumW_[j] + sortedW_[j];
        sumWR_[j + 1] = sumWR_[j] + sortedW_[j] * sortedR_[j];
    }
    const double half = period / 2.0, totalW = sumW_[n], totalWR = sumWR_[n];
    double bestCost = INFINITY;
    std::size_t bestK = 0;
    std::size_t a = 0, b = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double c = sortedR_[k];
        while (a < n && sortedR_[a] < c - half) ++a;
        if (b < k) b = k;
        while (b < n && sortedR_[b] < c + half) ++b;
        const double below = sumWR_[a] + (period - c) * sumW_[a];
        const double left = c * (sumW_[k] - sumW_[a]) - (sumWR_[k] - sumWR_[a]);
        const double right = (sumWR_[b] - sumWR_[k]) - c * (sumW_[b] - sumW_[k]);
        const double above = (c + period) * (totalW - sumW_[b]) - (totalWR - sumWR_[b]);
        const double cost = below + left + right + above;
        const bool better = cost < bestCost;
        bestCost = better ? cost : bestCost;
        bestK = better ? k : bestK;
    }
    return {sortedR_[bestK], bestCost};
}

}  // namespace kestrin
