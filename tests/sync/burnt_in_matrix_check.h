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

// Each frame's reading of a window, its seconds and frames ("59:14" and ";" for drop-frame, "--"
// where none was read): what a case that is not read right shows of why.
std::string readingsText(const BurntInWindow& window);

// Whether the case's window is drawn on a box.
bool onABox(const Case& c);

}  // namespace kestrin::test::burnt_matrix
