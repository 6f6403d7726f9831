#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "timecode/timecode.h"

// Timecode windows drawn by FFmpeg's drawtext over moving pictures, in fonts of four Debian
// packages, three sizes, five positions, with and without a box, at the five rates a reference
// picture comes at: each case one 640x360 video of 50 frames.
namespace kestrin::test::burnt_matrix {

enum class Anchor { Left, Right, Centre };

struct Case {
    std::string file;
    std::string what;
    std::string rate;     // as ffmpeg takes it
    std::size_t row;      // the rate the labels count at
    Timecode start;       // the first frame's label
    std::string picture;  // lavfi source under the window
    std::string font;     // a font file
    int size;             // pixels
    std::string look;     // drawtext colours, box, outline
    Anchor anchor;
    int x, y;             // the label's left, right or centre edge (by anchor) and top, pixels
    bool still;           // the picture barely moves: no cut in it at all
};

// What the matrix and the windows unlike it are made of.
struct Font {
    const char* file;
    const char* name;
};
struct Rate {
    const char* ffmpeg;
    std::size_t row;
    int fps;
};

// A case's video, the n-th of those named `stem`: the picture `source` (a lavfi source, %s where
// its rate goes) at `rate` under labels from `start` drawn in `font` at `size` the way `look`
// says. Where the label goes and the words that tell the case are the caller's.
Case makeCase(const char* stem, int n, const Rate& rate, Timecode start, const char* source, const Font& font, int size,
              std::string look, bool still);

// Every case of the matrix, in a fixed order.
const std::vector<Case>& cases();
// A few of them, covering each font, size, position, box, picture and rate at least once.
std::vector<Case> slice();

std::filesystem::path video(const Case& c);

}  // namespace kestrin::test::burnt_matrix
