#pragma once

#include <cstdint>
#include <vector>

namespace kestrin {

// The largest delta a Standard MIDI File allows: four bytes of seven bits.
inline constexpr std::int64_t kMaxDelta = 0x0FFFFFFF;

// Variable-length quantity: groups of seven bits, most significant first, bit 7 set on all but
// the last byte. Takes 0 to kMaxDelta (the writer splits longer distances), so 1 to 4 bytes.
std::vector<std::uint8_t> formatter(std::int64_t n);

}  // namespace kestrin
