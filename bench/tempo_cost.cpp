// The tempo search at its widest: 200 hits over 40-240 BPM in steps of 0.01 with the phase
// free, the median of several runs against its mark of 100 ms.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "tempo/tempo_search.h"

int main() {
    using namespace kestrin;
    std::mt19937_64 rng(11);
    // Cuts of a cue at 118.5 BPM in 4/4 at 23.976, on beats and eighths, three minutes long.
    TempoSearch search;
    search.rateRow = 5;
    search.lowBpm = 40.0;
    search.highBpm = 240.0;
    search.step = 0.01;
    search.landing = Landing::Eighths;
    search.downbeat = DownbeatRule::Free;
    const double eighth = 60.0 / 118.5 / 2.0 * 24000.0 / 1001.0;
    std::vector<Hit> hits;
    for (std::int64_t j = 0; hits.size() < 200; j += 1 + static_cast<std::int64_t>(rng() % 6)) {
        hits.push_back({std::llround(137.0 + static_cast<double>(j) * eighth), rng() % 5 == 0});
    }
    constexpr int kRuns = 9;
    std::vector<double> ms;
    double found = 0.0;
    for (int r = 0; r < kRuns; ++r) {
        const auto start = std::chrono::steady_clock::now();
        const auto fits = findTempos(hits, search);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        found = fits.empty() ? 0.0 : fits[0].bpm;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[kRuns / 2];
    const bool met = median < 100.0;
    std::printf("tempo search, 200 hits, 40-240 BPM in 0.01 steps (%zu tempos), free phase: %.1f ms median of %d"
                " (fastest %.1f), mark 100 ms %s; found %.2f BPM of 118.50\n",
                tempoSteps(search).size(), median, kRuns, ms.front(), met ? "met" : "MISSED", found);
    return met && std::abs(found - 118.5) <= 0.01 + 1e-9 ? 0 : 1;
}
