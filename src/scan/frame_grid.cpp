#include "scan/frame_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "numeric/saturating.h"
#include "scan/track_timing.h"

namespace kestrin {
namespace {

// A stamp may stray from its frame's place on a grid by a quarter of a frame and still be that
// frame: container rounding is at most half a unit, far less than that even at 600 or in
// milliseconds, while the frames of variable-rate video stray further.
constexpr int kStrayFraction = 4;

// How far the farthest stamp strays from frame i's place at `rate`, in units of 1/(timeScale x
// rate.num) second; nothing when one strays a quarter of a frame or more.
std::optional<Wide> farthestStray(std::span<const std::int64_t> times, std::int32_t timeScale, FrameRateFraction rate) {
    const Wide frame = static_cast<Wide>(timeScale) * rate.den;  // one frame in those units
    Wide farthest = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const Wide offset = static_cast<Wide>(times[i]) * rate.num - static_cast<Wide>(i) * frame;
        const Wide stray = offset < 0 ? -offset : offset;
        if (stray * kStrayFraction >= frame) return std::nullopt;
        farthest = std::max(farthest, stray);
    }
    return farthest;
}

FrameGrid exactGrid(std::int32_t timeScale, std::int64_t frameDuration) {
    FrameGrid grid;
    grid.timeScale = timeScale;
    grid.frameDuration = frameDuration;
    grid.rate = reduced({timeScale, frameDuration});
    return grid;
}

// The rates a regular video of average rate `mean` may have: whole rates, NTSC's (30000/1001 and
// its kin) and halves (12.5), after whatever the container states.
std::vector<FrameRateFraction> candidates(double mean, std::span<const FrameRateFraction> stated) {
    std::vector<FrameRateFraction> out;
    for (const auto& s : stated) {
        if (s.valid()) out.push_back(reduced(s));
    }
    // No camera takes a million frames a second; damaged stamps can claim any rate.
    if (!(mean > 0.0 && mean < 1e6)) return out;
    const std::int64_t whole = std::llround(mean);
    const std::int64_t ntsc = std::llround(mean * 1.001);
    const std::int64_t halves = std::llround(mean * 2.0);
    if (whole > 0) out.push_back({whole, 1});
    if (ntsc > 0) out.push_back({ntsc * 1000, 1001});
    if (halves > 0) out.push_back(reduced({halves, 2}));
    return out;
}

}  // namespace

FrameRateFraction reduced(FrameRateFraction rate) {
    if (!rate.valid()) return rate;
    const std::int64_t g = std::gcd(rate.num, rate.den);
    return {rate.num / g, rate.den / g};
}

Result<FrameGrid> measureFrameGrid(std::span<const std::int64_t> times, std::int32_t timeScale,
                                   std::int64_t lastDuration, std::span<const FrameRateFraction> stated) {
    if (times.empty() || timeScale <= 0) return noUsableTiming();
    const std::size_t n = times.size();
    if (n == 1) {
        if (lastDuration > 0) return exactGrid(timeScale, lastDuration);
        for (const auto& s : stated) {
            if (!s.valid()) continue;
            const Wide units = static_cast<Wide>(timeScale) * s.den;
            if (units % s.num == 0) return exactGrid(timeScale, static_cast<std::int64_t>(units / s.num));
        }
        return noUsableTiming();
    }

    // Every frame one interval after the one before: the container's unit holds the frame.
    const std::int64_t first = times[1] - times[0];
    bool even = first > 0;
    for (std::size_t i = 2; i < n && even; ++i) even = times[i] - times[i - 1] == first;
    if (even) return exactGrid(timeScale, first);

    // The rate whose grid every frame keeps closest to, where one keeps them all close enough.
    const double span = static_cast<double>(times[n - 1] - times[0]);
    if (span > 0) {
        const double mean = static_cast<double>(n - 1) * timeScale / span;
        std::optional<FrameRateFraction> best;
        Wide bestStray = 0;
        for (const auto& rate : candidates(mean, stated)) {
            if (rate.num > std::numeric_limits<std::int32_t>::max()) continue;
            const auto stray = farthestStray(times, timeScale, rate);
            if (!stray) continue;
            // In seconds the stray is stray / (timeScale x num); compared without dividing.
            if (!best || *stray * best->num < bestStray * rate.num) {
                best = rate;
                bestStray = *stray;
            }
        }
        if (best) {
            FrameGrid grid;
            grid.timeScale = static_cast<std::int32_t>(best->num);
            grid.frameDuration = best->den;
            grid.snapped = true;
            grid.rate = *best;
            return grid;
        }
    }

    // Variable rate: the container's own times, at the rate of the whole.
    FrameGrid grid;
    grid.timeScale = timeScale;
    grid.variableRate = true;
    const std::int64_t meanInterval =
        std::max<std::int64_t>(1, divideRounded(times[n - 1] - times[0], static_cast<Wide>(n - 1)));
    const Wide shown = lastDuration > 0 ? lastDuration : meanInterval;
    const std::int64_t end = saturatingNarrow(static_cast<Wide>(times[n - 1]) + shown);
    grid.frameDuration = meanInterval;
    grid.rate = reduced({static_cast<std::int64_t>(n) * timeScale, end});
    return grid;
}

std::int64_t onGrid(const FrameGrid& grid, std::int32_t containerTimeScale, std::int64_t containerTime) {
    if (!grid.snapped) return inGridUnits(grid, containerTimeScale, containerTime);
    // frames = t / containerTimeScale x rate
    const std::int64_t frames = divideRounded(static_cast<Wide>(containerTime) * grid.rate.num,
                                              static_cast<Wide>(containerTimeScale) * grid.rate.den);
    return saturatingNarrow(static_cast<Wide>(frames) * grid.frameDuration);
}

std::int64_t inGridUnits(const FrameGrid& grid, std::int32_t containerTimeScale, std::int64_t containerTime) {
    if (containerTimeScale == grid.timeScale) return containerTime;
    return divideRounded(static_cast<Wide>(containerTime) * grid.timeScale, containerTimeScale);
}

}  // namespace kestrin
