#include "scan/label_digits.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kestrin {
namespace {

// A pixel tells figures apart when their looks differ there by this much of the most they differ
// anywhere, and by more than a decoder's noise.
constexpr int kTellingPart = 3;
constexpr int kLeastTelling = 24;
// Figures that differ by less than this over all telling pixels, a few strokes' worth, are one look.
constexpr std::uint32_t kLeastApart = 4 * 255;
// Most crops must be taken for their own figure by the looks made without them (a small
// window over a busy picture is taken right some four times in five).
constexpr std::size_t kRightInTen = 8;
// How far a proportional font's digits move the last one sideways, in pixels.
constexpr int kMostShift = 2;
// A crop this many times nearer a figure's look than the two nearest figures are to each other
// lies where the digit is.
constexpr std::uint32_t kCloseMatch = 4;

std::uint32_t distance(const std::vector<std::uint8_t>& crop, const std::vector<std::uint8_t>& look,
                       const std::vector<std::uint32_t>& telling) {
    std::uint32_t sum = 0;
    for (const std::uint32_t p : telling) sum += static_cast<std::uint32_t>(std::abs(crop[p] - look[p]));
    return sum;
}

struct Nearest {
    std::uint8_t figure;
    std::uint32_t best, second;
};

template <typename LookOf>
Nearest nearestFigure(const std::vector<std::uint8_t>& crop, const std::vector<std::uint32_t>& telling, LookOf lookOf) {
    Nearest n{0, std::numeric_limits<std::uint32_t>::max(), std::numeric_limits<std::uint32_t>::max()};
    for (std::uint8_t f = 0; f < 10; ++f) {
        const std::uint32_t d = distance(crop, lookOf(f), telling);
        if (d < n.best) {
            n.second = n.best;
            n.best = d;
            n.figure = f;
        } else if (d < n.second) {
            n.second = d;
        }
    }
    return n;
}

}  // namespace

std::vector<std::uint8_t> digitCrop(const VideoFrame& frame, int x0, int y0, int w, int h) {
    std::vector<std::uint8_t> crop(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::uint8_t* out = crop.data();
    const ComponentLayout& luma = frame.component(0);
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            int v;
            if (frame.kind() == VideoFrame::Kind::Rgb) {
                const Rgb c = frame.rgbAt(x, y);
                v = (c.r * 77 + c.g * 150 + c.b * 29) >> 8;
            } else {
                v = luma.read(x, y);
                v = luma.depth > 8 ? v >> (luma.depth - 8) : v << (8 - luma.depth);
            }
            *out++ = static_cast<std::uint8_t>(v);
        }
    }
    return crop;
}

std::optional<DigitLooks> digitLooksOf(int frameWidth, int frameHeight, int x0, int y0, int w, int h,
                                       const std::array<std::vector<std::vector<std::uint8_t>>, 10>& samples) {
    if (w <= 0 || h <= 0) return std::nullopt;
    const auto n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    DigitLooks d{frameWidth, frameHeight, x0, y0, w, h, {}, {}, 0};
    std::array<std::vector<std::uint32_t>, 10> sums;
    for (std::size_t f = 0; f < 10; ++f) {
        // Two crops at least, so that each can be checked against the look made without it.
        if (samples[f].size() < 2) return std::nullopt;
        sums[f].assign(n, 0);
        for (const auto& crop : samples[f]) {
            if (crop.size() != n) return std::nullopt;
            for (std::size_t p = 0; p < n; ++p) sums[f][p] += crop[p];
        }
        d.looks[f].resize(n);
        const auto count = static_cast<std::uint32_t>(samples[f].size());
        for (std::size_t p = 0; p < n; ++p) d.looks[f][p] = static_cast<std::uint8_t>((sums[f][p] + count / 2) / count);
    }
    std::vector<int> spread(n);
    int widest = 0;
    for (std::size_t p = 0; p < n; ++p) {
        int lo = 255, hi = 0;
        for (const auto& look : d.looks) lo = std::min<int>(lo, look[p]), hi = std::max<int>(hi, look[p]);
        spread[p] = hi - lo;
        widest = std::max(widest, spread[p]);
    }
    for (std::size_t p = 0; p < n; ++p) {
        if (spread[p] >= kLeastTelling && spread[p] * kTellingPart >= widest) d.telling.push_back(static_cast<std::uint32_t>(p));
    }
    d.nearest = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t a = 0; a < 10; ++a) {
        for (std::size_t b = a + 1; b < 10; ++b) d.nearest = std::min(d.nearest, distance(d.looks[a], d.looks[b], d.telling));
    }
    if (d.telling.empty() || d.nearest < kLeastApart) return std::nullopt;
    // Each crop against the looks with its own left out of its figure's: looks that only
    // remember the picture behind the crops they were made of take few crops for their figure.
    std::size_t right = 0, all = 0;
    std::vector<std::uint8_t> without(n);
    for (std::uint8_t f = 0; f < 10; ++f) {
        const auto count = static_cast<std::uint32_t>(samples[f].size());
        for (const auto& crop : samples[f]) {
            for (std::size_t p = 0; p < n; ++p) {
                without[p] = static_cast<std::uint8_t>((sums[f][p] - crop[p] + (count - 1) / 2) / (count - 1));
            }
            const Nearest seen = nearestFigure(crop, d.telling, [&](std::uint8_t g) -> const std::vector<std::uint8_t>& {
                return g == f ? without : d.looks[g];
            });
            right += seen.figure == f;
            ++all;
        }
    }
    if (right * 10 < all * kRightInTen) return std::nullopt;
    return d;
}

std::uint8_t digitShown(const VideoFrame& frame, const DigitLooks& looks) {
    if (frame.width() != looks.frameWidth || frame.height() != looks.frameHeight) return kUnclearDigit;
    Nearest seen{0, std::numeric_limits<std::uint32_t>::max(), std::numeric_limits<std::uint32_t>::max()};
    auto lookAt = [&](int dx) {
        const int x0 = looks.x0 + dx;
        if (x0 < 0 || x0 + looks.w > frame.width()) return;
        const std::vector<std::uint8_t> crop = digitCrop(frame, x0, looks.y0, looks.w, looks.h);
        const Nearest here = nearestFigure(crop, looks.telling, [&](std::uint8_t f) -> const std::vector<std::uint8_t>& {
            return looks.looks[f];
        });
        if (here.best < seen.best) seen = here;
    };
    // Nearly as like another figure: a picture behind the digit that changes as much as it does.
    auto clear = [&] { return seen.best != std::numeric_limits<std::uint32_t>::max() && seen.second - seen.best >= looks.nearest / 4; };
    // A proportional font moves the last digit sideways when a digit before it changes width: the
    // crop is taken where it is most like one of the figures, a few pixels either way, unless the
    // digit's own place is already that like one figure and no other (a crop a pixel or two off
    // is like none of them).
    lookAt(0);
    if (clear() && seen.best * kCloseMatch <= looks.nearest) return seen.figure;
    for (int dx = -kMostShift; dx <= kMostShift; ++dx) {
        if (dx != 0) lookAt(dx);
    }
    return clear() ? seen.figure : kUnclearDigit;
}

}  // namespace kestrin
