#include "synthetic_reel.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kestrin::synthetic {
namespace {

// A shot's look: per cell a level, a swing and a wave's speed and phase.
struct Look {
    float level[Fingerprint::kCells], swing[Fingerprint::kCells], speed[Fingerprint::kCells], phase[Fingerprint::kCells];
};

Look lookOf(std::uint32_t seed, bool slow) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> level(40, 210), swing(4, 30), phase(0, 6.2832f);
    std::uniform_real_distribution<float> speed(slow ? 0.005f : 0.05f, slow ? 0.02f : 0.2f);
    Look look{};
    for (int c = 0; c < Fingerprint::kCells; ++c) {
        look.level[c] = level(random);
        look.swing[c] = swing(random);
        look.speed[c] = speed(random);
        look.phase[c] = phase(random);
    }
    return look;
}

}  // namespace

std::int64_t Source::length() const {
    std::int64_t n = 0;
    for (std::int64_t l : shotLengths) n += l;
    return n;
}

std::vector<std::int64_t> Source::shotStarts() const {
    std::vector<std::int64_t> starts;
    std::int64_t at = 0;
    for (std::int64_t l : shotLengths) {
        starts.push_back(at);
        at += l;
    }
    return starts;
}

Fingerprint Source::frame(std::int64_t f) const {
    std::size_t shot = 0;
    while (shot + 1 < shotLengths.size() && f >= shotLengths[shot]) f -= shotLengths[shot++];
    const Look look = lookOf(seed * 7919u + static_cast<std::uint32_t>(shot), shot % 3 == 2);
    Fingerprint p;
    for (int c = 0; c < Fingerprint::kCells; ++c) {
        const double v = look.level[c] + look.swing[c] * std::sin(look.phase[c] + look.speed[c] * static_cast<double>(f));
        p.cells[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(std::clamp(v, 0.0, 255.0) * Fingerprint::kLevel);
    }
    return p;
}

Source randomSource(std::size_t count, std::int64_t shortest, std::int64_t longest, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<std::int64_t> length(shortest, longest);
    Source s;
    s.seed = seed;
    for (std::size_t i = 0; i < count; ++i) s.shotLengths.push_back(length(random));
    return s;
}

std::vector<Fingerprint> version(const Source& source, const std::vector<std::pair<std::int64_t, std::int64_t>>& pieces,
                                 double noise, std::uint32_t noiseSeed) {
    std::mt19937 random(noiseSeed);
    std::uniform_real_distribution<double> shift(-noise, noise);
    std::vector<Fingerprint> out;
    for (const auto& [from, to] : pieces) {
        for (std::int64_t f = from; f < to; ++f) {
            Fingerprint p = source.frame(f);
            if (noise > 0) {
                for (auto& cell : p.cells) {
                    cell = static_cast<std::uint16_t>(std::clamp(cell + shift(random) * Fingerprint::kLevel, 0.0, 255.0 * Fingerprint::kLevel));
                }
            }
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace kestrin::synthetic
