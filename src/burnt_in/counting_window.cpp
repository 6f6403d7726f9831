#include "burnt_in/counting_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kestrin {
namespace {

// A change of luma this large is a character's stroke coming or going, not the decoder's noise.
constexpr int kStrokeChange = 40;

struct Box {
    int x0, y0, x1, y1;  // inclusive
    long long pixels = 0;
};

// Pixels within `r` of a set pixel, both ways, by running counts along rows then columns.
void dilate(std::vector<std::uint8_t>& mask, int w, int h, int r, std::vector<int>& run) {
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
    pass(w, h, [w](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x); });
}

std::vector<Box> components(const std::vector<std::uint8_t>& set, int w, int h) {
    std::vector<Box> boxes;
    std::vector<std::uint8_t> seen(set.size(), 0);
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (!set[static_cast<std::size_t>(start)] || seen[static_cast<std::size_t>(start)]) continue;
        Box b{start % w, start / w, start % w, start / w, 0};
        stack.push_back(start);
        seen[static_cast<std::size_t>(start)] = 1;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int x = p % w, y = p / w;
            ++b.pixels;
            b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const auto q = static_cast<std::size_t>(ny * w + nx);
                    if (set[q] && !seen[q]) {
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

}  // namespace

std::vector<CountingWindow> countingWindows(const std::vector<LumaPicture>& frames, std::size_t most) {
    if (frames.size() < 4) return {};
    const int w = frames[0].width, h = frames[0].height;
    const auto n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (const LumaPicture& f : frames) {
        if (f.width != w || f.height != h) return {};
    }
    // Strokes of one character are a few pixels apart: each frame's changes spread over them, so
    // the whole of a changing character counts as changed.
    const int r = std::max(2, h / 120);
    std::vector<std::uint16_t> changed(n, 0);
    std::vector<std::uint8_t> mask(n);
    std::vector<int> run;
    for (std::size_t k = 1; k < frames.size(); ++k) {
        for (std::size_t i = 0; i < n; ++i) {
            mask[i] = std::abs(frames[k].levels[i] - frames[k - 1].levels[i]) > kStrokeChange;
        }
        dilate(mask, w, h, r, run);
        for (std::size_t i = 0; i < n; ++i) changed[i] = static_cast<std::uint16_t>(changed[i] + mask[i]);
    }
    const auto pairs = static_cast<int>(frames.size()) - 1;
    // One frame's change may be too small to see (a 1 becoming a 7 in a thin font).
    std::vector<std::uint8_t> everyFrame(n);
    for (std::size_t i = 0; i < n; ++i) everyFrame[i] = changed[i] >= pairs - 1;

    struct Candidate {
        CountingWindow narrow, wide;
        double score;
    };
    std::vector<Candidate> found;
    for (const Box& b : components(everyFrame, w, h)) {
        const int bw = b.x1 - b.x0 + 1 - 2 * r, bh = b.y1 - b.y0 + 1 - 2 * r;
        if (bh < 6 || bh > h / 4 || bw < bh / 4 || bw > bh * 3 / 2) continue;
        const double fill = static_cast<double>(b.pixels) / ((b.x1 - b.x0 + 1.0) * (b.y1 - b.y0 + 1.0));
        if (fill < 0.4) continue;
        // The rest of the label, to the left of its last digit, is still: a moving picture's busy
        // part is no window.
        long long around = 0, aroundBusy = 0;
        for (int y = b.y0 + r; y <= b.y1 - r; ++y) {
            for (int x = std::max(0, b.x0 - 4 * bh); x < b.x0; ++x) {
                ++around;
                aroundBusy += everyFrame[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
            }
        }
        const double busy = around ? static_cast<double>(aroundBusy) / static_cast<double>(around) : 1.0;
        if (busy > 0.25) continue;
        // A label ends with its last digit; the other ten characters lie to its left, each
        // narrower than the digit is high, with a margin all round. What changed may not reach
        // the digit's top and bottom, so the label is taken wider than it would be.
        const double digitH = bh, right = std::min(static_cast<double>(w), b.x1 - r + 0.5 * digitH);
        const double top = std::max(0.0, b.y0 + r - 0.5 * digitH);
        const double bottom = std::min(static_cast<double>(h), b.y1 - r + 1 + 0.5 * digitH);
        // Digits are some 0.6 of their height wide; the change seen may be short of either.
        const double digitSize = std::max(digitH, 1.6 * bw);
        auto window = [&](double widths) {
            const double left = std::max(0.0, right - widths * digitSize);
            const PictureRegion label{left / w, top / h, (right - left) / w, (bottom - top) / h};
            const double digitLeft = b.x0 + r - 0.1 * digitH, digitRight = b.x1 - r + 1 + 0.1 * digitH;
            const PictureRegion digit{(digitLeft - left) / (right - left), (b.y0 + r - top) / (bottom - top),
                                      (std::min(right, digitRight) - digitLeft) / (right - left),
                                      (b.y1 - b.y0 + 1 - 2 * r) / (bottom - top)};
            return CountingWindow{label, digit};
        };
        found.push_back({window(10.0), window(13.0), fill - busy});
    }
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<CountingWindow> out;
    for (const Candidate& c : found) {
        if (out.size() + 2 > most) break;
        out.push_back(c.narrow);
        out.push_back(c.wide);
    }
    return out;
}

}  // namespace kestrin
