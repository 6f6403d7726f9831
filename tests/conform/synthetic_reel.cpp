/*
 * Builds fingerprints by arithmetic from seeds. A frame number is first reduced to a shot and a
 * place within it; the shot's seed gives its look, and the cells are computed from that look at
 * that moment. Nothing is kept between calls, so a frame comes out the same whenever it is asked
 * for. Versions are made by asking for frames piece by piece and then shifting the cells of the
 * copies, which leaves the source as it was.
 */
#include "synthetic_reel.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kestrin::synthetic {
namespace {

// A shot's look, as pictures are: a brightness, a few broad waves of light across the frame
// that drift (the shot's movement), and fine detail of each cell's own that swings a little.
struct Look {
    static constexpr int kWaves = 3;
    float brightness;
    float amplitude[kWaves], across[kWaves], down[kWaves], phase[kWaves], drift[kWaves];
    float detail[Fingerprint::kCells], detailPhase[Fingerprint::kCells], detailSpeed[Fingerprint::kCells];
};

// The order of the draws is part of the result: one more or one fewer changes the values after it.
// A slow shot makes the same draws as a fast one and only has its drift and swing speeds scaled by
// 0.1.
Look lookOf(std::uint32_t seed, bool slow) {
    std::mt19937 random(seed);
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    const float pace = slow ? 0.1f : 1.0f;
    Look look{};
    look.brightness = uniform(40, 200);
    for (int w = 0; w < Look::kWaves; ++w) {
        look.amplitude[w] = uniform(8, 30);
        look.across[w] = uniform(0.3f, 1.5f);
        look.down[w] = uniform(0.3f, 1.5f);
        look.phase[w] = uniform(0, 6.2832f);
        look.drift[w] = pace * uniform(0.03f, 0.12f);
    }
    for (int c = 0; c < Fingerprint::kCells; ++c) {
        look.detail[c] = uniform(2, 10);
        look.detailPhase[c] = uniform(0, 6.2832f);
        look.detailSpeed[c] = pace * uniform(0.05f, 0.2f);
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
    // With shots of 40, 30 and 35 frames, frame 75 becomes 35 in shot 1, then 5 in shot 2. The
    // last shot is never stepped past, so a frame beyond the end carries on that shot's movement.
    std::size_t shot = 0;
    while (shot + 1 < shotLengths.size() && f >= shotLengths[shot]) f -= shotLengths[shot++];
    const Look look = lookOf(seed * 7919u + static_cast<std::uint32_t>(shot), shot % 3 == 2);
    const double t = static_cast<double>(f);
    Fingerprint p;
    for (int r = 0; r < Fingerprint::kRows; ++r) {
        for (int c = 0; c < Fingerprint::kColumns; ++c) {
            const int cell = r * Fingerprint::kColumns + c;
            double v = look.brightness + look.detail[cell] * std::sin(look.detailPhase[cell] + look.detailSpeed[cell] * t);
            for (int w = 0; w < Look::kWaves; ++w) {
                v += look.amplitude[w] * std::cos(6.2832 * (look.across[w] * double(c) / Fingerprint::kColumns + look.down[w] * double(r) / Fingerprint::kRows) +
                                                  look.phase[w] + look.drift[w] * t);
            }
            // Brightness 200 with three waves of 30 and detail of 10 could reach 300, and
            // brightness 40 could fall to -60. A negative value has no defined conversion to an
            // unsigned integer, so the clamp comes before the cast.
            p.cells[static_cast<std::size_t>(cell)] = static_cast<std::uint16_t>(std::clamp(v, 0.0, 255.0) * Fingerprint::kLevel);
        }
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
    // One generator runs through all the pieces, so a source frame used twice gets different noise
    // each time.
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
