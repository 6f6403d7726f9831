#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tempo/tempo_map.h"
#include "timecode/frame_rate.h"

namespace kestrin {

// The marker file's clock: its ticks from the session start, 19200 a second.
inline constexpr double kMarkerTicksPerSecond = 19200.0;

// One set-tempo event of the tempo file.
struct TempoChange {
    std::int64_t tick = 0;
    std::uint32_t microsPerQuarter = 0;  // as written
    double exactMicros = 0.0;            // what the tempo map asks for
    Meter meter;          // the time signature from here on
    bool fitted = false;  // the odd bar before a downbeat, not a section's own tempo
    std::size_t section = 0;
};

struct TempoFile {
    std::vector<std::uint8_t> bytes;
    std::vector<std::int64_t> markerTicks;  // each marker's tick in this file
    std::vector<TempoChange> tempos;
};

// The session's tempo map as a Standard MIDI File: format 0, one track, the marker file's
// division and SMPTE offset, a set-tempo and a time-signature event where each segment of the
// map begins, and the markers of the marker file at the same times (its ticks given), each on
// the tick of this file nearest to that time. A fitted segment's tempo is reckoned from where
// the file's rounded tempos have brought it, so the rounding never adds up past one segment.
// Empty bytes for a map without segments.
TempoFile buildTempoFile(const TempoMap& map, const rateStructure& rate, std::span<const std::int64_t> markerFileTicks,
                         std::span<const std::string> texts);

// Seconds from the session start to `tick` of a tempo file, through its tempo changes.
double secondsAtTick(std::span<const TempoChange> tempos, std::int64_t tick);

}  // namespace kestrin
