#pragma once

namespace kestrin {

// A part of the picture, in fractions of its width and height from the top left.
struct PictureRegion {
    double x = 0, y = 0, w = 1, h = 1;
};

}  // namespace kestrin
