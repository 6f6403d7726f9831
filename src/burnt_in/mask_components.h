/*
 * Works on byte masks in which any non-zero byte counts as set. One step grows the set pixels in
 * place, so that strokes lying close together touch. The other gathers touching pixels into boxes.
 * The label search runs them in that order, so its boxes describe the grown shapes, not the bare
 * strokes.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Masks of the picture's pixels (one byte each, row after row) and the parts they fall in.
namespace kestrin::mask {

struct Box {
    int x0, y0, x1, y1;  // inclusive
    // Set pixels of the part itself, not the box's area.
    long long pixels = 0;
};

// Pixels within `r` of a set pixel, both ways, by running counts along rows then columns.
inline void dilate(std::vector<std::uint8_t>& mask, int w, int h, int r, std::vector<int>& run) {
    auto pass = [&](int lines, int length, auto index) {
        run.assign(static_cast<std::size_t>(length) + 1, 0);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(length));
        for (int line = 0; line < lines; ++line) {
            for (int i = 0; i < length; ++i) run[static_cast<std::size_t>(i) + 1] = run[static_cast<std::size_t>(i)] + mask[index(line, i)];
            for (int i = 0; i < length; ++i) {
                const int a = std::max(0, i - r), b = std::min(length, i + r + 1);
                out[static_cast<std::size_t>(i)] = run[static_cast<std::size_t>(b)] > run[static_cast<std::size_t>(a)];
            }
            for (int i = 0; i < length; ++i) mask[index(line, i)] = out[static_cast<std::size_t>(i)];
        }
    };
    pass(h, w, [w](int y, int x) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x); });
    // Works on what the row pass left, so a lone pixel grows into a square of side 2r + 1, not a
    // cross.
    pass(w, h, [w](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x); });
}

// Flood fill with a stack of its own instead of recursion, so a large part cannot exhaust the call
// stack. Boxes come in the order in which a row-by-row scan meets their first pixel; a mask with
// nothing set gives none.
inline std::vector<Box> components(const std::vector<std::uint8_t>& set, int w, int h) {
    std::vector<Box> boxes;
    std::vector<std::uint8_t> seen(set.size(), 0);
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (!set[static_cast<std::size_t>(start)] || seen[static_cast<std::size_t>(start)]) continue;
        // The count starts at 0 because the start pixel is counted when it is popped, like the
        // others.
        Box b{start % w, start / w, start % w, start / w, 0};
        stack.push_back(start);
        seen[static_cast<std::size_t>(start)] = 1;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % w, y = p / w;
            ++b.pixels;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            // Diagonal neighbours join too. The centre is tried as well, but it is already seen.
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Without the check on x, the right neighbour of a row's last pixel would be
                    // the first pixel of the next row.
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const auto q = static_cast<std::size_t>(ny * w + nx);
                    if (set[q] && !seen[q]) {
                        // Marked when pushed, not when popped, so a pixel reached from several
                        // neighbours is stacked and counted once.
                        seen[q] = 1;
                        stack.push_back(static_cast<int>(q));
                    }
                }
            }
        }
        boxes.push_back(b);
    }
    return boxes;
}

}  // namespace kestrin::mask
