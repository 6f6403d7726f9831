/*
 * Reduces a picture to the mean brightness of a grid of cells and measures how far apart two such
 * results lie. The sampler keeps its column bounds and list of rows between frames and works them
 * out again when the picture size changes. Taking a fingerprint sums the chosen pixels of each
 * cell, by runs for plain 8-bit luma and pixel by pixel otherwise, then divides by the pixel count
 * and brings the mean to a common scale.
 */
#include "conform/fingerprint.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrin {
namespace {

bool plainByte(const ComponentLayout& c) { return !c.wide && c.step == 1 && c.offset == 0 && c.shift == 0 && c.depth == 8; }

// A mean of `count` luma codes summing to `sum` as sixteenths of a full-range 8-bit level.
std::uint16_t fullRangeSixteenths(std::int64_t sum, std::int64_t count, const YuvToRgb* yuv) {
    // A picture under 16 pixels wide or 9 high leaves some cells without pixels; they read 0
    // instead of dividing by zero.
    if (count <= 0) return 0;
    double level = static_cast<double>(sum) / static_cast<double>(count);
    if (yuv) level = (level - yuv->yOffset) * yuv->yScale / 65536.0;
    // The 0.5 rounds to nearest: a sum of 1001 over 10 pixels is 100.1, times 16 is 1601.6, stored
    // as 1602. The clamp keeps codes outside the nominal range within 0 to 4080.
    const double v = std::clamp(level * Fingerprint::kLevel + 0.5, 0.0, 255.0 * Fingerprint::kLevel);
    return static_cast<std::uint16_t>(v);
}

// A run of 8-bit samples summed, sixteen at a time where the processor sums bytes in one go.
std::uint32_t runSum(const std::uint8_t* p, int n) {
    std::uint64_t total = 0;
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (; x + 16 <= n; x += 16) {
        // The absolute difference from zero is the byte itself, so this adds eight bytes into each
        // 64-bit half. The load is unaligned because a column may start at any address.
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x)), zero));
    }
    total = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) + static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
#endif
    // Takes the last n % 16 bytes, or the whole run without SSE2.
    for (; x < n; ++x) total += p[x];
    return static_cast<std::uint32_t>(total);
}

}  // namespace

std::uint32_t fingerprintDistance(const Fingerprint& a, const Fingerprint& b) {
    std::uint32_t total = 0;
    for (int i = 0; i < Fingerprint::kCells; ++i) total += static_cast<std::uint32_t>(std::abs(a.cells[i] - b.cells[i]));
    return total;
}

void FingerprintSampler::layOut(int width, int height) {
    width_ = width;
    height_ = height;
    // Neighbouring columns share a bound, so no pixel is skipped or counted twice, and the last
    // bound is exactly the width.
    for (int c = 0; c <= Fingerprint::kColumns; ++c) columnX_[c] = static_cast<int>(static_cast<std::int64_t>(c) * width / Fingerprint::kColumns);
    rows_.clear();
    rowCell_.clear();
    for (int r = 0; r < Fingerprint::kRows; ++r) {
        const int top = static_cast<int>(static_cast<std::int64_t>(r) * height / Fingerprint::kRows);
        const int bottom = static_cast<int>(static_cast<std::int64_t>(r + 1) * height / Fingerprint::kRows);
        const int span = bottom - top;
        const int count = std::min(span, kRowsPerCell);
        // Spread evenly, each in the middle of its slice of the cell.
        for (int k = 0; k < count; ++k) {
            // With 120 picture rows in a cell and 16 read, the first cell reads rows 3, 11 and so
            // on to 116. With 16 or fewer the formula gives k, so each row is read once.
            rows_.push_back(top + static_cast<int>((static_cast<std::int64_t>(2 * k + 1) * span) / (2 * count)));
            rowCell_.push_back(r);
        }
        rowsIn_[r] = count;
    }
}

Fingerprint FingerprintSampler::take(const VideoFrame& frame) {
    if (frame.width() != width_ || frame.height() != height_) layOut(frame.width(), frame.height());
    std::array<std::int64_t, Fingerprint::kCells> sums{};
    const ComponentLayout& y = frame.component(0);
    const auto kind = frame.kind();
    const YuvToRgb* yuv = kind == VideoFrame::Kind::Rgb ? nullptr : frame.yuvToRgb();

    if (kind != VideoFrame::Kind::Rgb && plainByte(y)) {
        // 8-bit luma: whole runs of each row.
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const std::uint8_t* row = y.base + static_cast<std::int64_t>(rows_[i]) * y.lineSize;
            std::int64_t* cells = sums.data() + rowCell_[i] * Fingerprint::kColumns;
            for (int c = 0; c < Fingerprint::kColumns; ++c) cells[c] += runSum(row + columnX_[c], columnX_[c + 1] - columnX_[c]);
        }
    } else {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            std::int64_t* cells = sums.data() + rowCell_[i] * Fingerprint::kColumns;
            for (int c = 0; c < Fingerprint::kColumns; ++c) {
                std::int64_t s = 0;
                for (int x = columnX_[c]; x < columnX_[c + 1]; ++x) {
                    if (kind == VideoFrame::Kind::Rgb) {
                        const Rgb p = frame.rgbAt(x, rows_[i]);
                        // The weights add up to 256, so white stays 255 after the shift; 128
                        // rounds.
                        s += (77 * p.r + 150 * p.g + 29 * p.b + 128) >> 8;
                    } else {
                        s += y.read(x, rows_[i]);
                    }
                }
                cells[c] += s;
            }
        }
    }
    Fingerprint out;
    for (int r = 0; r < Fingerprint::kRows; ++r) {
        for (int c = 0; c < Fingerprint::kColumns; ++c) {
            const int cell = r * Fingerprint::kColumns + c;
            const std::int64_t count = static_cast<std::int64_t>(rowsIn_[r]) * (columnX_[c + 1] - columnX_[c]);
            out.cells[cell] = fullRangeSixteenths(sums[cell], count, yuv);
        }
    }
    return out;
}

}  // namespace kestrin
