#pragma once

#include <vector>

#include "support/burnt_in_matrix.h"

// Drawn timecode windows unlike any of the matrix's: other fonts, sizes, starts, places, boxes of
// other opacities and other pictures, each a 640x360 video of 50 frames made the matrix's way. A
// rule of reading that only fits the matrix shows here.
namespace kestrin::test::burnt_matrix {

const std::vector<Case>& otherCases();

}  // namespace kestrin::test::burnt_matrix
