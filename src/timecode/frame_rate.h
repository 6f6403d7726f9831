#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrin {

// One frame rate the system works with. Ticks are those of the marker file: 9600 per quarter
// note at 120 quarter notes per minute, so 19200 per second.
struct rateStructure {
    double ticksPerFrame;   // 19200 / true frame rate
    std::uint32_t fps;      // nominal frames per second of the labels
    std::int8_t dropFrameFlag;
    std::uint8_t rateByte;  // SMPTE rate code in bits 5-6, as the SMPTE offset event wants it
};

// One row of the rate table: the context, how the fronts name it, and its true rate as a
// fraction (frames per second = rateNum / rateDen, so a frame lasts 19200 x rateDen / rateNum
// ticks). A video whose frames come at `pulldownNum / pulldownDen` is counted frame for frame on
// this timecode too: 23.976 video on 24 fps timecode, 29.97 on 30, and back.
struct FrameRate : rateStructure {
    const char* label;  // on the rate control
    const char* token;  // on the command line
    std::int64_t rateNum, rateDen;
    std::int64_t pulldownNum, pulldownDen;
};

// Row i is segment i of the rate control. The slowed rates keep the labels and the SMPTE code of
// their nominal rate; only the frame length in ticks differs: the SMPTE offset event has no code
// for 29.97 non-drop or 23.976, and sequencers read these files as their nominal rate.
inline constexpr std::array<FrameRate, 6> FrameRateTable{{
    {{640.0, 30, 0, 0x60}, "30", "30", 30, 1, 30000, 1001},
    {{640.64, 30, 0, 0x60}, "29.97", "29.97", 30000, 1001, 30, 1},
    {{640.64, 30, 1, 0x40}, "29.97 DF", "29.97df", 30000, 1001, 30, 1},
    {{768.0, 25, 0, 0x20}, "25", "25", 25, 1, 25, 1},
    {{800.0, 24, 0, 0x00}, "24", "24", 24, 1, 24000, 1001},
    {{800.8, 24, 0, 0x00}, "23.976", "23.976", 24000, 1001, 24, 1},
}};

inline constexpr std::size_t kDropFrameRow = 2;

// The frame-rate context in force: always one row of the table.
class FrameRateContext {
public:
    explicit FrameRateContext(std::size_t row = 0);

    // Any index outside the table is ignored, negative ones included.
    void setFrameRateContext(std::int64_t index);

    const FrameRate& rate() const { return FrameRateTable[row_]; }
    std::size_t row() const { return row_; }

private:
    std::size_t row_;
};

}  // namespace kestrin
