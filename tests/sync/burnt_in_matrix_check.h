#pragma once

#include <string>

#include "burnt_in/burnt_in_reading.h"
#include "support/burnt_in_matrix.h"

namespace kestrin::test::burnt_matrix {

// How one case came out: the right first label trusted, a warning (readings that disagree, or
// no window found), or a wrong label given as right, which must never happen.
enum class Outcome { Right, Warned, Wrong };

struct Checked {
    Outcome outcome = Outcome::Warned;
    bool windowOverLabel = false;  // the window found covers the label drawn
    std::string detail;
    std::optional<BurntInWindow> window;
};

Checked check(const Case& c);

}  // namespace kestrin::test::burnt_matrix
