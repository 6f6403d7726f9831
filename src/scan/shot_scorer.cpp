#include <algorithm>
#include <cstdlib>

#include "scan/shot_detector.h"

namespace kestrin {
namespace {

bool plainByte(const ComponentLayout& c) { return !c.wide && c.step == 1 && c.offset == 0 && c.shift == 0 && c.depth == 8; }

int to8(int v, int depth) { return depth > 8 ? v >> (depth - 8) : depth < 8 ? v << (8 - depth) : v; }

// Sample positions spread evenly, each in the middle of its slice of the picture.
template <std::size_t N>
void spread(std::array<int, N>& at, int size) {
    for (std::size_t i = 0; i < N; ++i) {
        at[i] = static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * size) / static_cast<std::int64_t>(2 * N));
    }
}

}  // namespace

void ShotScorer::layOut(int width, int height) {
    width_ = width;
    height_ = height;
    spread(lumaX_, width);
    spread(lumaY_, height);
    spread(chromaX_, width);
    spread(chromaY_, height);
    countedCells_.clear();
    const double x0 = ignore_.x / 100.0, y0 = ignore_.y / 100.0;
    const double x1 = x0 + ignore_.w / 100.0, y1 = y0 + ignore_.h / 100.0;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const double cx = (c + 0.5) / kColumns, cy = (r + 0.5) / kRows;
            const bool ignored = !ignore_.empty() && cx >= x0 && cx < x1 && cy >= y0 && cy < y1;
            if (!ignored) countedCells_.push_back(r * kColumns + c);
        }
    }
    counted_ = static_cast<int>(countedCells_.size());
}

void ShotScorer::sample(const VideoFrame& frame, Thumb& into) const {
    std::uint16_t* luma = into.data();
    std::uint16_t* cb = luma + kCells;
    std::uint16_t* cr = cb + kCells;
    std::fill(into.begin(), into.end(), std::uint16_t{0});
    const ComponentLayout& y = frame.component(0);
    const ComponentLayout& u = frame.component(1);
    const ComponentLayout& v = frame.component(2);

    if (frame.kind() == VideoFrame::Kind::Yuv && plainByte(y) && plainByte(u) && plainByte(v)) {
        // The common case, 8-bit planar Y'CbCr: plain loads from the rows of each plane.
        for (int r = 0; r < 4 * kRows; ++r) {
            const std::uint8_t* row = y.base + static_cast<std::int64_t>(lumaY_[r]) * y.lineSize;
            std::uint16_t* cells = luma + (r / 4) * kColumns;
            for (int c = 0; c < kColumns; ++c) {
                const int* xs = &lumaX_[4 * c];
                cells[c] += static_cast<std::uint16_t>(row[xs[0]] + row[xs[1]] + row[xs[2]] + row[xs[3]]);
            }
        }
        for (int r = 0; r < kRows; ++r) {
            const std::uint8_t* uRow = u.base + static_cast<std::int64_t>(chromaY_[r] >> u.subY) * u.lineSize;
            const std::uint8_t* vRow = v.base + static_cast<std::int64_t>(chromaY_[r] >> v.subY) * v.lineSize;
            std::uint16_t* uCells = cb + r * kColumns;
            std::uint16_t* vCells = cr + r * kColumns;
            for (int c = 0; c < kColumns; ++c) {
                const int* xs = &chromaX_[4 * c];
                int su = 0, sv = 0;
                for (int k = 0; k < 4; ++k) su += uRow[xs[k] >> u.subX], sv += vRow[xs[k] >> v.subX];
                uCells[c] = static_cast<std::uint16_t>(su);
                vCells[c] = static_cast<std::uint16_t>(sv);
            }
        }
        return;
    }

    // Every other layout through the general readers; RGB pictures are brought to Y'CbCr with
    // the BT.601 weights, which is all a change measure needs.
    const auto kind = frame.kind();
    auto lumaAt = [&](int px, int py) {
        if (kind == VideoFrame::Kind::Rgb) {
            const Rgb p = frame.rgbAt(px, py);
            return (77 * p.r + 150 * p.g + 29 * p.b + 128) >> 8;
        }
        return to8(y.read(px, py), y.depth);
    };
    auto chromaAt = [&](int px, int py, int which) {
        if (kind == VideoFrame::Kind::Gray) return 128;
        if (kind == VideoFrame::Kind::Rgb) {
            const Rgb p = frame.rgbAt(px, py);
            const int value = which == 0 ? -43 * p.r - 85 * p.g + 128 * p.b : 128 * p.r - 107 * p.g - 21 * p.b;
            return std::clamp(128 + (value >> 8), 0, 255);
        }
        const ComponentLayout& c = which == 0 ? u : v;
        return to8(c.read(px, py), c.depth);
    };
    for (int r = 0; r < 4 * kRows; ++r) {
        for (int c = 0; c < 4 * kColumns; ++c) {
            luma[(r / 4) * kColumns + c / 4] += static_cast<std::uint16_t>(lumaAt(lumaX_[c], lumaY_[r]));
        }
    }
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < 4 * kColumns; ++c) {
            const int cell = r * kColumns + c / 4;
            cb[cell] += static_cast<std::uint16_t>(chromaAt(chromaX_[c], chromaY_[r], 0));
            cr[cell] += static_cast<std::uint16_t>(chromaAt(chromaX_[c], chromaY_[r], 1));
        }
    }
}

// Luma sums hold 16 samples and chroma sums 4, so chroma counts four times over, halved for
// its weight: the total is in sixteenths of a level per cell. The luma of both pictures is
// first brought to a common mean and contrast (when both have some), so film flicker, exposure
// steps and the frames of a fade count for little: the score measures how the picture changed,
// not how bright it got.
std::uint16_t ShotScorer::difference(const Thumb& a, const Thumb& b) const {
    if (counted_ == 0) return 0;
    double meanA = 0, meanB = 0;
    for (const int cell : countedCells_) meanA += a[cell], meanB += b[cell];
    meanA /= counted_, meanB /= counted_;
    double spreadA = 0, spreadB = 0;
    for (const int cell : countedCells_) spreadA += std::abs(a[cell] - meanA), spreadB += std::abs(b[cell] - meanB);
    spreadA /= counted_, spreadB /= counted_;
    // Below a few levels of spread a picture is flat, and scaling it would only scale noise.
    constexpr double kFlat = 4.0 * 16;
    const bool scale = spreadA >= kFlat && spreadB >= kFlat;
    const double common = (spreadA + spreadB) / 2;
    const double gainA = scale ? common / spreadA : 1.0, gainB = scale ? common / spreadB : 1.0;
    double total = 0;
    for (const int cell : countedCells_) {
        total += std::abs((a[cell] - meanA) * gainA - (b[cell] - meanB) * gainB);
        total += 2.0 * (std::abs(a[kCells + cell] - b[kCells + cell]) + std::abs(a[2 * kCells + cell] - b[2 * kCells + cell]));
    }
    const double hundredths = total * 100.0 / (16.0 * counted_);
    return static_cast<std::uint16_t>(std::min(hundredths + 0.5, 65535.0));
}

ShotSignal ShotScorer::add(const VideoFrame& frame) {
    if (frame.width() != width_ || frame.height() != height_) layOut(frame.width(), frame.height());
    // thumbs_[frames_ % 3] is this frame's; the other two hold the previous two.
    Thumb& current = thumbs_[static_cast<std::size_t>(frames_ % 3)];
    sample(frame, current);
    ShotSignal out;
    if (frames_ >= 1) out.change = difference(current, thumbs_[static_cast<std::size_t>((frames_ + 2) % 3)]);
    if (frames_ >= 2) out.skipChange = difference(current, thumbs_[static_cast<std::size_t>((frames_ + 1) % 3)]);
    ++frames_;
    return out;
}

}  // namespace kestrin
