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

// Row i is segment i of the rate control. The slowed rates keep the labels and the SMPTE code of
// their nominal rate; only the frame length in ticks differs.
inline constexpr std::array<rateStructure, 6> FrameRateTable{{
    {640.0, 30, 0, 0x60},   // 30
    {640.64, 30, 0, 0x60},  // 29.97 non-drop
    {640.64, 30, 1, 0x40},  // 29.97 drop-frame
    {768.0, 25, 0, 0x20},   // 25
    {800.0, 24, 0, 0x00},   // 24
    {800.8, 24, 0, 0x00},   // 23.976
}};

inline constexpr std::size_t kDropFrameRow = 2;

// The frame-rate context in force: always one row of the table.
class FrameRateContext {
public:
    explicit FrameRateContext(std::size_t row = 0);

    // Any index outside the table is ignored, negative ones included.
    void setFrameRateContext(std::int64_t index);

    const rateStructure& rate() const { return FrameRateTable[row_]; }
    std::size_t row() const { return row_; }

private:
    std::size_t row_;
};

}  // namespace kestrin
