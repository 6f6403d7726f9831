#pragma once

// What every marker file must be, whatever wrote the cuts into it, checked on the bytes read
// back by the independent reader. The frame arithmetic here is exact, with no floating point.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "smf_reader.h"
#include "timecode/frame_rate.h"

namespace kestrin::fuzz {

inline constexpr std::size_t kRows = FrameRateTable.size();

// Ticks per frame of a row as a fraction: 19200 ticks a second over the true frame rate, from
// the rate as a fraction, not from the writer's ticksPerFrame.
struct Fraction {
    std::int64_t num;
    std::int64_t den;
};
inline Fraction ticksPerFrame(std::size_t row) {
    return {19200 * FrameRateTable[row].rateDen, FrameRateTable[row].rateNum};
}
// The SMPTE rate code in bits 5-6 of the offset's hour byte: 24, 25, 29.97 drop, 30 are 0-3.
inline constexpr std::uint8_t kRateCode[kRows] = {3, 3, 2, 1, 0, 0};
inline constexpr std::uint8_t kNominalFps[kRows] = {30, 30, 30, 25, 24, 24};
inline constexpr std::uint32_t kMaxDelta = 0x0FFFFFFF;

// The tick nearest to `frames` frames, halves rounded up.
inline std::int64_t exactTick(std::size_t row, std::int64_t frames) {
    const auto [num, den] = ticksPerFrame(row);
    return static_cast<std::int64_t>((static_cast<__int128>(frames) * num * 2 + den) / (2 * den));
}

// The frame count whose nearest tick is `tick`, if there is one (a frame is over 600 ticks, so
// there is at most one).
inline std::optional<std::int64_t> framesAtTick(std::size_t row, std::int64_t tick) {
    const auto [num, den] = ticksPerFrame(row);
    const auto frames = static_cast<std::int64_t>((static_cast<__int128>(tick) * den + num / 2) / num);
    if (exactTick(row, frames) == tick) return frames;
    return std::nullopt;
}

// Checks everything but the marker positions and returns the absolute tick of every marker.
inline std::vector<std::int64_t> markerTicks(std::span<const std::uint8_t> bytes, std::size_t row) {
    std::string error;
    const auto smf = SmfReader(bytes).read(error);
    if (!smf) std::fprintf(stderr, "marker file unreadable: %s\n", error.c_str());
    require(smf.has_value(), "marker file reads back");
    require(smf->format == 0 && smf->tracks == 1, "format 0, one track");
    require(smf->division == 9600, "9600 ticks per quarter note");

    const auto& events = smf->events;
    require(events.size() >= 3, "offset, tempo, end of track at least");
    const SmfEvent& offset = events[0];
    require(offset.tick == 0 && offset.type == 0x54 && offset.data.size() == 5, "SMPTE offset first");
    require((offset.data[0] >> 5) == kRateCode[row], "SMPTE rate code of the frame rate");
    require((offset.data[0] & 0x1F) < 24 && offset.data[1] < 60 && offset.data[2] < 60 &&
                offset.data[3] < kNominalFps[row] && offset.data[4] < 100,
            "SMPTE offset fields in range");
    const SmfEvent& tempo = events[1];
    require(tempo.tick == 0 && tempo.type == 0x51 && tempo.data == std::vector<std::uint8_t>{0x07, 0xA1, 0x20},
            "tempo of 120 quarter notes a minute, so 19200 ticks a second");

    std::vector<std::int64_t> ticks;
    bool afterCarrier = false;
    for (std::size_t i = 2; i < events.size(); ++i) {
        const SmfEvent& e = events[i];
        if (e.type == 0x01) {
            // An empty text event is only there to carry a delta the format cannot hold in one.
            require(e.data.empty() && e.delta == kMaxDelta, "empty text event carries the largest delta");
            afterCarrier = true;
        } else if (e.type == 0x06) {
            require(e.data == std::vector<std::uint8_t>{'x'}, "marker text x");
            require(!afterCarrier || e.delta > 0, "no carrier that was not needed");
            ticks.push_back(e.tick);
            afterCarrier = false;
        } else {
            require(e.type == 0x2F && i + 1 == events.size(), "only markers and carriers before end of track");
            require(e.delta == 0 && !afterCarrier, "end of track at the last marker");
        }
    }
    return ticks;
}

}  // namespace kestrin::fuzz
