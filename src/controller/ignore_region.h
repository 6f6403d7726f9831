#pragma once

#include <optional>
#include <string_view>

#include "scan/shot_detector.h"

namespace kestrin {

// The region the shot detector leaves out, as typed: "X,Y,W,H" in percent of the picture
// (spaces allowed, decimals with a point), the rectangle inside the picture and not empty. The
// empty text is no region. Nothing for anything else.
std::optional<IgnoreRegion> parseIgnoreRegion(std::string_view text);

}  // namespace kestrin
