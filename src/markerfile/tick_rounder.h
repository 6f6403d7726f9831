#pragma once

#include <cstdint>

namespace kestrin {

// Rounds to the nearest tick, halves upward, and leaves in `remainder` what was rounded away
// (x minus the result, from -0.5 to just under 0.5). Adding that remainder to the next delta is
// what keeps every marker on the tick nearest its exact position over any number of markers.
std::int64_t rounder(double x, double& remainder);

}  // namespace kestrin
