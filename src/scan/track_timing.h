#pragma once

#include <cstdint>

#include "report/error.h"
#include "scan/frame_grid.h"

namespace kestrin {

// The unit in which a track's frames are numbered: frame k starts at k x frameDuration units of
// 1/timeScale second. Where the container's own time base holds a frame exactly (MP4, MOV, TS)
// it is that time base; where it cannot (Matroska and WebM count milliseconds) it comes from the
// frame rate, and time stamps are brought onto the frame grid, so frame k is still frame k.
struct TrackTiming {
    std::int32_t timeScale = 0;
    std::int64_t frameDuration = 0;
    bool rescaled = false;  // time stamps are rounded onto the frame grid

    // Container time base as num/den seconds per unit.
    std::int64_t baseNum = 1;
    std::int64_t baseDen = 1;

    // A container time stamp (already counted from the track's origin) in track units: on the
    // nearest frame when rescaled, to the nearest unit otherwise.
    std::int64_t toTrackUnits(std::int64_t containerTime) const;
    // The other way, for seeking.
    std::int64_t toContainerUnits(std::int64_t trackTime) const;
};

// The refusal of a track whose times give no unit to number its frames in.
Error noUsableTiming();

// `baseNum/baseDen`: seconds per container unit; `rateNum/rateDen`: frames per second, 0/0 when
// unknown. Malformed when neither describes a usable unit.
Result<TrackTiming> chooseTrackTiming(std::int64_t baseNum, std::int64_t baseDen, std::int64_t rateNum,
                                             std::int64_t rateDen);

// The container's stamps counted on a grid measured elsewhere (the probe's), so that both number
// the frames alike. Malformed for a base or grid without units.
Result<TrackTiming> timingOnGrid(std::int64_t baseNum, std::int64_t baseDen, const FrameGrid& grid);

}  // namespace kestrin
