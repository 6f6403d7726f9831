#pragma once

#include <string>

namespace kestrin {

// How a timecode is shown: its text and the type it is set in. Only a front turns this into a
// widget's text; where the family is missing it substitutes a monospaced face of the same size.
struct DisplayForm {
    std::string text;
    std::string fontFamily = "Monaco";
    double pointSize = 14.0;
    double kern = 1.0;

    bool operator==(const DisplayForm&) const = default;
};

}  // namespace kestrin
