#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "report/error.h"

namespace kestrin {

// A frame rate as an exact fraction: `num` frames every `den` seconds.
struct FrameRateFraction {
    std::int64_t num = 0;
    std::int64_t den = 1;

    bool valid() const { return num > 0 && den > 0; }
    double value() const { return valid() ? static_cast<double>(num) / static_cast<double>(den) : 0.0; }
    bool operator==(const FrameRateFraction&) const = default;
};

// The same rate in lowest terms.
FrameRateFraction reduced(FrameRateFraction rate);

// How a video's frames lie in time, measured from their presentation times. Frames of a constant
// rate lie on a grid: frame k starts at k x frameDuration units of 1/timeScale second. Where the
// container's time scale holds one frame exactly that is its own unit; where it cannot (MP4 at
// 16000 or QuickTime's 600 at 29.97 fps, Matroska's milliseconds) the unit comes from the rate
// (1/rateNum second, a frame rateDen of them) and every time stamp is rounded onto the grid, so
// that frame k is frame k whatever the container stored. Frames that lie on no grid are variable
// rate: they keep the container's unit and their own times.
struct FrameGrid {
    std::int32_t timeScale = 0;
    std::int64_t frameDuration = 0;  // variable rate: the average, rounded
    bool snapped = false;            // time stamps are rounded onto the grid
    bool variableRate = false;
    FrameRateFraction rate;          // exact, in lowest terms; variable rate: the average
    // The container's time stamp of the first presented frame, where the probe found it among
    // the packets rather than in the track's stated start time (a damaged index can put that
    // earlier): decoding counts from the same frame. Nothing: the stated start time.
    std::optional<std::int64_t> firstStamp;

    bool operator==(const FrameGrid&) const = default;
};

// Measures the grid of frames presented at `times` (container units of 1/timeScale second,
// ascending, the first at 0). `lastDuration` is how long the last frame is shown as the
// container states it (0 when it does not), `stated` the rates the container names, if any.
// `noUsableTiming` when no rate can be told at all (a single frame of no duration in a
// container that names none).
Result<FrameGrid> measureFrameGrid(std::span<const std::int64_t> times, std::int32_t timeScale,
                                   std::int64_t lastDuration, std::span<const FrameRateFraction> stated);

// A presentation time in container units (1/containerTimeScale second) in the grid's units:
// rounded to the nearest frame when the grid is snapped.
std::int64_t onGrid(const FrameGrid& grid, std::int32_t containerTimeScale, std::int64_t containerTime);

// Any other time or duration in the grid's units, rounded to the nearest unit.
std::int64_t inGridUnits(const FrameGrid& grid, std::int32_t containerTimeScale, std::int64_t containerTime);

}  // namespace kestrin
