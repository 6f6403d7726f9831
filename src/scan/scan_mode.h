#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrin {

// The scans a run can make. `modeNumber` is the number the job keeps, the title is the mode
// button's and the token the command line's.
enum class ScanMode { CompareFrames, SeekKeyFrames, DetectShots };

struct ScanModeInfo {
    ScanMode mode;
    std::int32_t modeNumber;
    const char* title;
    const char* token;
};

inline constexpr std::array<ScanModeInfo, 3> kScanModes{{
    {ScanMode::CompareFrames, 0, "compare frames", "compare"},
    {ScanMode::SeekKeyFrames, 1, "seek keyframes", "keyframes"},
    {ScanMode::DetectShots, 2, "detect shots", "shots"},
}};

inline const ScanModeInfo& scanModeInfo(ScanMode mode) { return kScanModes[static_cast<std::size_t>(mode)]; }

inline std::optional<ScanMode> scanModeForToken(std::string_view token) {
    for (const auto& m : kScanModes) {
        if (token == m.token) return m.mode;
    }
    return std::nullopt;
}

}  // namespace kestrin
