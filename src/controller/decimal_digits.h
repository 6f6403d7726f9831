#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrin {

// The sensitivity field takes decimal digits of any script (Unicode category Nd), each counting
// by its digit value. The text is UTF-8; anything that does not decode is not a digit.

// True when every character is a decimal digit; true for the empty text.
bool onlyDecimalDigits(std::string_view utf8);

// The number the digits spell, held at 2147483647 when there are more of them than a signed
// 32-bit value takes (so a huge sensitivity means "no cut", never a wrapped small one).
// Nothing for a text with anything else in it.
std::optional<std::int32_t> decimalValue(std::string_view utf8);

}  // namespace kestrin
