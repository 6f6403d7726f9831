#include "burnt_in/counting_window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "burnt_in/mask_components.h"

namespace kestrin {
namespace {

using mask::Box;
using mask::components;
using mask::dilate;

// A change of luma this large is a character's stroke coming or going, not the decoder's noise.
constexpr int kStrokeChange = 40;

bool sameRegion(const PictureRegion& a, const PictureRegion& b) {
    constexpr double kPixel = 1e-4;
    return std::abs(a.x - b.x) < kPixel && std::abs(a.y - b.y) < kPixel && std::abs(a.w - b.w) < kPixel &&
           std::abs(a.h - b.h) < kPixel;
}

}  // namespace

void addWindow(std::vector<CountingWindow>& windows, const PictureRegion& label, const PictureRegion& part) {
    for (const std::optional<PictureRegion>& judged : {std::optional<PictureRegion>{PictureRegion{}}, std::optional<PictureRegion>{part}}) {
        const bool known = std::any_of(windows.begin(), windows.end(), [&](const CountingWindow& w) {
            return sameRegion(w.label, label) && w.judged.has_value() == judged.has_value() &&
                   (!judged || sameRegion(*w.judged, *judged));
        });
        if (!known) windows.push_back({label, part, judged});
    }
}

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
    for (std::size_t i = 0; i < found.size() && i < most; ++i) {
        addWindow(out, found[i].narrow.label, found[i].narrow.lastDigit);
        addWindow(out, found[i].wide.label, found[i].wide.lastDigit);
    }
    return out;
}

}  // namespace kestrin
