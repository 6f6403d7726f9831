/*
 * Picks the unit a track's frames are counted in and converts time stamps between it and the
 * container's time base. A TrackTiming is built either from the container's base and frame rate or
 * from a grid already measured, and its two conversions then work from those fields alone. Both
 * builders refuse bases that are not positive, since the conversions divide by them.
 */
#include "scan/track_timing.h"

#include <limits>
#include <numeric>

#include "numeric/saturating.h"

namespace kestrin {
namespace {

constexpr std::int64_t kMaxTimeScale = std::numeric_limits<std::int32_t>::max();
// With this many units to a frame, rounding to the nearest unit moves a stamp by at most 1/400 of
// a frame.
constexpr std::int64_t kCoarseUnitsPerFrame = 200;

}  // namespace

Error noUsableTiming() { return Error{ErrorKind::Malformed, "The video track gives no usable timing."}; }

std::int64_t TrackTiming::toTrackUnits(std::int64_t containerTime) const {
    if (!rescaled) {
        if (baseNum == 1 && baseDen == timeScale) return containerTime;
        return divideRounded(static_cast<Wide>(containerTime) * baseNum * timeScale, baseDen);
    }
    // frames = t x base x rate; rate = timeScale / frameDuration
    const Wide frames = divideRounded(static_cast<Wide>(containerTime) * baseNum * timeScale,
                                          static_cast<Wide>(baseDen) * frameDuration);
    const Wide units = frames * frameDuration;
    // The product is held in Wide and clamped, as narrowing it directly could change its sign.
    if (units > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (units < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(units);
}

std::int64_t TrackTiming::toContainerUnits(std::int64_t trackTime) const {
    if (!rescaled && baseNum == 1 && baseDen == timeScale) return trackTime;
    return divideRounded(static_cast<Wide>(trackTime) * baseDen, static_cast<Wide>(timeScale) * baseNum);
}

Result<TrackTiming> chooseTrackTiming(std::int64_t baseNum, std::int64_t baseDen, std::int64_t rateNum,
                                             std::int64_t rateDen) {
    if (baseNum <= 0 || baseDen <= 0) return noUsableTiming();
    // In lowest terms a base such as 2/180000 passes the baseNum == 1 test below as 1/90000.
    const std::int64_t g = std::gcd(baseNum, baseDen);
    baseNum /= g;
    baseDen /= g;
    const bool rateKnown = rateNum > 0 && rateDen > 0;
    if (rateKnown) {
        const std::int64_t r = std::gcd(rateNum, rateDen);
        rateNum /= r;
        rateDen /= r;
    }

    TrackTiming timing;
    timing.baseNum = baseNum;
    timing.baseDen = baseDen;
    if (baseNum == 1 && baseDen <= kMaxTimeScale) {
        timing.timeScale = static_cast<std::int32_t>(baseDen);
        if (!rateKnown) return timing;  // durations will come from the samples themselves
        // units per frame = baseDen x rateDen / rateNum
        const Wide units = static_cast<Wide>(baseDen) * rateDen;
        // A base of 1/90000 at 30000/1001 gives exactly 3003 units a frame.
        if (units % rateNum == 0) {
            timing.frameDuration = static_cast<std::int64_t>(units / rateNum);
            return timing;
        }
        // A fine time base (a variable-rate stream, say) keeps its own stamps; only a coarse one
        // like Matroska's milliseconds would misplace frames by rounding.
        if (units >= static_cast<Wide>(kCoarseUnitsPerFrame) * rateNum) {
            timing.frameDuration = static_cast<std::int64_t>((units + rateNum / 2) / rateNum);
            return timing;
        }
    }
    // From here the unit is 1/rateNum second, so the rate must be known and fit the 32-bit
    // timeScale.
    if (!rateKnown || rateNum > kMaxTimeScale) return noUsableTiming();
    timing.timeScale = static_cast<std::int32_t>(rateNum);
    timing.frameDuration = rateDen;
    timing.rescaled = true;
    return timing;
}

Result<TrackTiming> timingOnGrid(std::int64_t baseNum, std::int64_t baseDen, const FrameGrid& grid) {
    if (baseNum <= 0 || baseDen <= 0 || grid.timeScale <= 0 || grid.frameDuration <= 0) return noUsableTiming();
    const std::int64_t g = std::gcd(baseNum, baseDen);
    TrackTiming timing;
    timing.baseNum = baseNum / g;
    timing.baseDen = baseDen / g;
    timing.timeScale = grid.timeScale;
    timing.frameDuration = grid.frameDuration;
    // A snapped grid has stamps rounded to whole frames; otherwise they only change unit.
    timing.rescaled = grid.snapped;
    return timing;
}

}  // namespace kestrin
