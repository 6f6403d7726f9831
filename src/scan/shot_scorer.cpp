#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "scan/shot_detector.h"

namespace kestrin {
namespace {

// The cell loops are sums of absolute differences of integers, and the base x86-64 instruction
// set has no vector absolute value, so they stay scalar: the busiest are compiled a second time
// for AVX2 and chosen once by the processor. Integer sums, so both give the same numbers.
#if defined(__x86_64__) && defined(__GNUC__)
#define KESTRIN_WIDE_LOOPS 1
bool wideLoops() {
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}
#else
#define KESTRIN_WIDE_LOOPS 0
#endif

bool plainByte(const ComponentLayout& c) { return !c.wide && c.step == 1 && c.offset == 0 && c.shift == 0 && c.depth == 8; }

int to8(int v, int depth) { return depth > 8 ? v >> (depth - 8) : depth < 8 ? v << (8 - depth) : v; }

// Sample positions spread evenly, each in the middle of its slice of the picture.
template <std::size_t N>
void spread(std::array<int, N>& at, int size) {
    for (std::size_t i = 0; i < N; ++i) {
        at[i] = static_cast<int>((static_cast<std::int64_t>(2 * i + 1) * size) / static_cast<std::int64_t>(2 * N));
    }
}

std::uint16_t toHundredths(double levels) { return static_cast<std::uint16_t>(std::min(levels * 100.0 + 0.5, 65535.0)); }
// In ten-thousandths, rounded.
std::uint16_t share(std::int32_t part, std::int32_t whole) {
    return static_cast<std::uint16_t>(whole ? (10000LL * part + whole / 2) / whole : 0);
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
    cellCounted_.fill(0);
    weights_.fill(0.0f);
    const double x0 = ignore_.x / 100.0, y0 = ignore_.y / 100.0;
    const double x1 = x0 + ignore_.w / 100.0, y1 = y0 + ignore_.h / 100.0;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const double cx = (c + 0.5) / kColumns, cy = (r + 0.5) / kRows;
            const bool ignored = !ignore_.empty() && cx >= x0 && cx < x1 && cy >= y0 && cy < y1;
            if (ignored) continue;
            const auto cell = static_cast<std::size_t>(r * kColumns + c);
            countedCells_.push_back(r * kColumns + c), cellCounted_[cell] = -1, weights_[cell] = 1.0f;
        }
    }
    counted_ = static_cast<int>(countedCells_.size());
    countedBlocks_ = 0;
    for (int br = 0; br < kBlockRows; ++br) {
        for (int bc = 0; bc < kBlockColumns; ++bc) {
            bool whole = true;
            for (int r = br * kBlock; r < (br + 1) * kBlock; ++r) {
                for (int c = bc * kBlock; c < (bc + 1) * kBlock; ++c) whole = whole && cellCounted_[static_cast<std::size_t>(r * kColumns + c)] != 0;
            }
            blockCounted_[static_cast<std::size_t>(br * kBlockColumns + bc)] = whole ? -1 : 0;
            countedBlocks_ += whole;
        }
    }
}

void ShotScorer::sample(const VideoFrame& frame, Thumb& into) const {
    std::uint16_t* luma = into.data();
    std::uint16_t* cb = luma + kCells;
    std::uint16_t* cr = cb + kCells;
    const ComponentLayout& y = frame.component(0);
    const ComponentLayout& u = frame.component(1);
    const ComponentLayout& v = frame.component(2);

    if (frame.kind() == VideoFrame::Kind::Yuv && plainByte(y) && plainByte(u) && plainByte(v)) {
        // The common case, 8-bit planar Y'CbCr: plain loads from the rows of each plane, each
        // cell's samples added up at once from its four rows and stored once.
        for (int r = 0; r < kRows; ++r) {
            const std::uint8_t* rows[4];
            for (int k = 0; k < 4; ++k) rows[k] = y.base + static_cast<std::int64_t>(lumaY_[4 * r + k]) * y.lineSize;
            std::uint16_t* cells = luma + r * kColumns;
            for (int c = 0; c < kColumns; ++c) {
                const int* xs = &lumaX_[4 * c];
                int sum = 0;
                for (int k = 0; k < 4; ++k) sum += rows[k][xs[0]] + rows[k][xs[1]] + rows[k][xs[2]] + rows[k][xs[3]];
                cells[c] = static_cast<std::uint16_t>(sum);
            }
        }
        std::array<int, 4 * kColumns> uX, vX;
        for (int i = 0; i < 4 * kColumns; ++i) uX[i] = chromaX_[i] >> u.subX, vX[i] = chromaX_[i] >> v.subX;
        for (int r = 0; r < kRows; ++r) {
            const std::uint8_t* uRow = u.base + static_cast<std::int64_t>(chromaY_[r] >> u.subY) * u.lineSize;
            const std::uint8_t* vRow = v.base + static_cast<std::int64_t>(chromaY_[r] >> v.subY) * v.lineSize;
            std::uint16_t* uCells = cb + r * kColumns;
            std::uint16_t* vCells = cr + r * kColumns;
            for (int c = 0; c < kColumns; ++c) {
                const int* ux = &uX[4 * c];
                const int* vx = &vX[4 * c];
                uCells[c] = static_cast<std::uint16_t>(uRow[ux[0]] + uRow[ux[1]] + uRow[ux[2]] + uRow[ux[3]]);
                vCells[c] = static_cast<std::uint16_t>(vRow[vx[0]] + vRow[vx[1]] + vRow[vx[2]] + vRow[vx[3]]);
            }
        }
        return;
    }

    std::fill(into.begin(), into.end(), std::uint16_t{0});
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

// Luma is compared at a common mean and contrast (when both pictures have some), so film
// flicker, exposure steps and the frames of a fade count for little: the score measures how the
// picture changed, not how bright it got.
void ShotScorer::shape(const Thumb& thumb, Shape& into) const {
    double mean = 0, spread = 0;
    for (const int cell : countedCells_) mean += thumb[cell];
    mean /= counted_;
    for (const int cell : countedCells_) spread += std::abs(thumb[cell] - mean);
    into = {static_cast<float>(mean), static_cast<float>(spread / counted_)};
}

ShotScorer::Gains ShotScorer::gains(const Shape& a, const Shape& b) {
    // Below a few levels of spread a picture is flat, and scaling it would only scale noise.
    constexpr float kFlat = 4.0f * 16;
    if (a.spread < kFlat || b.spread < kFlat) return {1.0f, 1.0f};
    const float common = (a.spread + b.spread) / 2;
    return {common / a.spread, common / b.spread};
}

// Luma sums hold 16 samples and chroma sums 4, so chroma counts four times over, halved for its
// weight: the total is in sixteenths of a level per cell.
std::uint16_t ShotScorer::difference(std::size_t a, std::size_t b) const {
    if (counted_ == 0) return 0;
    const Thumb &ta = thumbs_[a], &tb = thumbs_[b];
    const Gains g = gains(shapes_[a], shapes_[b]);
    // One offset and two gains, so each cell costs a multiply-add and the sums stay in lanes
    // that vectorise; cells left out weigh nothing.
    const float offset = shapes_[b].mean * g.b - shapes_[a].mean * g.a;
    constexpr int kLanes = 8;
    static_assert(kCells % kLanes == 0);
    std::array<float, kLanes> lanes{};
    for (int cell = 0; cell < kCells; cell += kLanes) {
        for (int k = 0; k < kLanes; ++k) {
            const int i = cell + k;
            const float luma = std::abs(ta[i] * g.a - tb[i] * g.b + offset);
            const auto chroma = static_cast<float>(std::abs(ta[kCells + i] - tb[kCells + i]) + std::abs(ta[2 * kCells + i] - tb[2 * kCells + i]));
            lanes[k] += weights_[i] * (luma + 2 * chroma);
        }
    }
    double total = 0;
    for (const float lane : lanes) total += lane;
    return toHundredths(total / (16.0 * counted_));
}

namespace {

// Mean change in levels between picture `a` and picture `b` moved by (dx, dy) cells (values in
// sixteenths of a level), over the cells counted in both (`mask` is all ones for a counted
// cell, 0 for one left out); nothing when they overlap in less than half of what is counted.
// Integer sums keep the rows branch-free and let them vectorise.
template <int Columns, int Rows, std::size_t N, std::size_t M>
[[gnu::always_inline]] inline std::optional<double> shiftedMean(const std::array<std::int32_t, N>& a, const std::array<std::int32_t, N>& b,
                                  const std::array<std::int32_t, M>& mask, int total, int dx, int dy) {
    constexpr int plane = Columns * Rows;
    const int c0 = std::max(0, -dx), c1 = std::min(Columns, Columns - dx);
    std::int64_t luma = 0, chroma = 0, n = 0;
    for (int r = std::max(0, -dy); r < std::min(Rows, Rows - dy); ++r) {
        const int i0 = r * Columns, j0 = (r + dy) * Columns + dx;
        std::int32_t rowLuma = 0, rowChroma = 0, rowCount = 0;
        for (int c = c0; c < c1; ++c) {
            const int i = i0 + c, j = j0 + c;
            const std::int32_t both = mask[i] & mask[j];
            rowLuma += std::abs(a[i] - b[j]) & both;
            rowChroma += (std::abs(a[plane + i] - b[plane + j]) + std::abs(a[2 * plane + i] - b[2 * plane + j])) & both;
            rowCount += both & 1;
        }
        luma += rowLuma, chroma += rowChroma, n += rowCount;
    }
    if (2 * n < total || n == 0) return std::nullopt;
    return (static_cast<double>(luma) + static_cast<double>(chroma) / 2) / (16.0 * static_cast<double>(n));
}

using CellLevels = std::array<std::int32_t, 3 * ShotScorer::kCells>;
using CellCounts = std::array<std::int32_t, ShotScorer::kCells>;

std::optional<double> cellShiftedMeanPlain(const CellLevels& a, const CellLevels& b, const CellCounts& mask, int total, int dx, int dy) {
    return shiftedMean<ShotScorer::kColumns, ShotScorer::kRows>(a, b, mask, total, dx, dy);
}

#if KESTRIN_WIDE_LOOPS
[[gnu::target("avx2")]] std::optional<double> cellShiftedMeanWide(const CellLevels& a, const CellLevels& b, const CellCounts& mask,
                                                                  int total, int dx, int dy) {
    return shiftedMean<ShotScorer::kColumns, ShotScorer::kRows>(a, b, mask, total, dx, dy);
}
#endif

// shiftedMean over the cells.
std::optional<double> cellShiftedMean(const CellLevels& a, const CellLevels& b, const CellCounts& mask, int total, int dx, int dy) {
#if KESTRIN_WIDE_LOOPS
    if (wideLoops()) return cellShiftedMeanWide(a, b, mask, total, dx, dy);
#endif
    return cellShiftedMeanPlain(a, b, mask, total, dx, dy);
}

}  // namespace

void ShotScorer::levelsOf(std::size_t slot, float gain, Levels& into) const {
    const Thumb& t = thumbs_[slot];
    const float mean = shapes_[slot].mean;
    for (int cell = 0; cell < kCells; ++cell) {
        into[cell] = static_cast<std::int32_t>(std::lrint((t[cell] - mean) * gain));
        into[kCells + cell] = 4 * t[kCells + cell];
        into[2 * kCells + cell] = 4 * t[2 * kCells + cell];
    }
}

// The shift is sought first among blocks of cells, up to three blocks (a quarter of the picture
// across) each way, then to the cell within two cells of the best block shift.
ShotScorer::Shift ShotScorer::bestShift(std::size_t a, std::size_t b) {
    if (counted_ == 0) return {};
    const Gains g = gains(shapes_[a], shapes_[b]);
    levelsOf(a, g.a, levelsA_);
    levelsOf(b, g.b, levelsB_);
    for (int k = 0; k < 3; ++k) {
        for (int br = 0; br < kBlockRows; ++br) {
            for (int bc = 0; bc < kBlockColumns; ++bc) {
                std::int32_t sa = 0, sb = 0;
                for (int r = br * kBlock; r < (br + 1) * kBlock; ++r) {
                    for (int c = bc * kBlock; c < (bc + 1) * kBlock; ++c) {
                        sa += levelsA_[k * kCells + r * kColumns + c], sb += levelsB_[k * kCells + r * kColumns + c];
                    }
                }
                blocksA_[k * kBlocks + br * kBlockColumns + bc] = sa / (kBlock * kBlock);
                blocksB_[k * kBlocks + br * kBlockColumns + bc] = sb / (kBlock * kBlock);
            }
        }
    }
    constexpr int kCoarseReach = 3;
    constexpr double kNone = 1e300;
    double best = kNone;
    int bestX = 0, bestY = 0;
    for (int dy = -kCoarseReach; dy <= kCoarseReach; ++dy) {
        for (int dx = -kCoarseReach; dx <= kCoarseReach; ++dx) {
            const auto d = shiftedMean<kBlockColumns, kBlockRows>(blocksA_, blocksB_, blockCounted_, countedBlocks_, dx, dy);
            if (d && *d < best) best = *d, bestX = dx * kBlock, bestY = dy * kBlock;
        }
    }
    // With no block counted whole (a small picture left by the ignore region), bestX and bestY
    // stay at no shift. The cell is found in two steps: every other cell within two of the
    // block's shift, then the cells next to the best of those.
    best = kNone;
    for (const int step : {2, 1}) {
        const int fromX = bestX, fromY = bestY;
        for (int dy = fromY - step; dy <= fromY + step; dy += step) {
            for (int dx = fromX - step; dx <= fromX + step; dx += step) {
                if (step == 1 && dx == fromX && dy == fromY) continue;
                const auto d = cellShiftedMean(levelsA_, levelsB_, cellCounted_, counted_, dx, dy);
                if (d && *d < best) best = *d, bestX = dx, bestY = dy;
            }
        }
    }
    if (best == kNone) return {};
    return {bestX, bestY};
}

namespace {
// Block at (br, bc), B cells square, of a against b moved by (dx, dy) cells; -1 when that leaves
// the picture or the counted cells.
template <int B, class L, class M>
std::int64_t blockDistance(const L& a, const L& b, const M& counted, int br, int bc, int dx, int dy) {
    constexpr int C = ShotScorer::kColumns, R = ShotScorer::kRows, P = ShotScorer::kCells;
    const int r0 = br * B + dy, c0 = bc * B + dx;
    if (r0 < 0 || r0 + B > R || c0 < 0 || c0 + B > C) return -1;
    std::int32_t luma = 0, chroma = 0, ok = -1;
    for (int r = 0; r < B; ++r) {
        const int i0 = (br * B + r) * C + bc * B, j0 = (r0 + r) * C + c0;
        for (int c = 0; c < B; ++c) {
            const int i = i0 + c, j = j0 + c;
            ok &= counted[static_cast<std::size_t>(j)];
            luma += std::abs(a[i] - b[j]);
            chroma += std::abs(a[P + i] - b[P + j]) + std::abs(a[2 * P + i] - b[2 * P + j]);
        }
    }
    return ok ? 2 * static_cast<std::int64_t>(luma) + chroma : -1;
}

// The least of blockDistance over moves within `reach` cells of (sx, sy): sought every other
// cell, then next to the best of those. -1 when no move keeps the block inside.
template <int B, class L, class M>
std::int64_t nearestBlockDistance(const L& a, const L& b, const M& counted, int br, int bc, int sx, int sy, int reach) {
    std::int64_t best = -1;
    int bx = 0, by = 0;
    for (int dy = -reach; dy <= reach; dy += 2) {
        for (int dx = -reach; dx <= reach; dx += 2) {
            const std::int64_t d = blockDistance<B>(a, b, counted, br, bc, sx + dx, sy + dy);
            if (d >= 0 && (best < 0 || d < best)) best = d, bx = dx, by = dy;
        }
    }
    for (int dy = by - 1; dy <= by + 1; ++dy) {
        for (int dx = bx - 1; dx <= bx + 1; ++dx) {
            const std::int64_t d = blockDistance<B>(a, b, counted, br, bc, sx + dx, sy + dy);
            if (d >= 0 && (best < 0 || d < best)) best = d;
        }
    }
    return best;
}
}  // namespace

namespace {
// blockDistance<kBlock> of every block at one move (x, y) at once, -1 where it does not apply:
// the cells are taken a whole row at a time, so the inner loops run over the picture's width and
// vectorise, instead of over four cells.
template <class L, class M>
[[gnu::always_inline]] inline void blockDistancesAt(const L& a, const L& b, const M& counted, bool allCounted, int x, int y,
                                                    std::array<std::int64_t, ShotScorer::kCells / 16>& into) {
    constexpr int C = ShotScorer::kColumns, R = ShotScorer::kRows, P = ShotScorer::kCells, B = 4;
    constexpr int BC = C / B, BR = R / B;
    static_assert(BC * BR == P / 16);
    // Cells a move brings in from outside count nothing; their blocks are left out below.
    const int c0 = std::max(0, -x), c1 = std::min(C, C - x);
    for (int br = 0; br < BR; ++br) {
        const int r0 = br * B + y;
        if (r0 < 0 || r0 + B > R) {
            for (int bc = 0; bc < BC; ++bc) into[static_cast<std::size_t>(br * BC + bc)] = -1;
            continue;
        }
        // Per column, twice the luma distance and the chroma distances of the block's four rows;
        // well inside 32 bits, as the blocks' sums are.
        std::array<std::int32_t, C> column{};
        std::array<std::int32_t, BC> ok{};
        ok.fill(-1);
        for (int r = 0; r < B; ++r) {
            const int i0 = (br * B + r) * C, j0 = (r0 + r) * C + x;
            for (int c = c0; c < c1; ++c) {
                column[static_cast<std::size_t>(c)] += 2 * std::abs(a[i0 + c] - b[j0 + c]) + std::abs(a[P + i0 + c] - b[P + j0 + c]) +
                                                       std::abs(a[2 * P + i0 + c] - b[2 * P + j0 + c]);
            }
            if (!allCounted) {
                for (int bc = 0; bc < BC; ++bc) {
                    const int c = bc * B + x;
                    if (c < 0 || c + B > C) continue;
                    for (int k = 0; k < B; ++k) ok[static_cast<std::size_t>(bc)] &= counted[static_cast<std::size_t>(j0 - x + c + k)];
                }
            }
        }
        for (int bc = 0; bc < BC; ++bc) {
            const int c = bc * B + x;
            const auto at = static_cast<std::size_t>(bc * B);
            const bool inside = c >= 0 && c + B <= C && ok[static_cast<std::size_t>(bc)];
            into[static_cast<std::size_t>(br * BC + bc)] = inside ? column[at] + column[at + 1] + column[at + 2] + column[at + 3] : -1;
        }
    }
}

using BlockDistances = std::array<std::int64_t, ShotScorer::kCells / 16>;

void blockDistancesPlain(const CellLevels& a, const CellLevels& b, const CellCounts& counted, bool allCounted, int x, int y,
                         BlockDistances& into) {
    blockDistancesAt(a, b, counted, allCounted, x, y, into);
}

#if KESTRIN_WIDE_LOOPS
[[gnu::target("avx2")]] void blockDistancesWide(const CellLevels& a, const CellLevels& b, const CellCounts& counted, bool allCounted,
                                                int x, int y, BlockDistances& into) {
    blockDistancesAt(a, b, counted, allCounted, x, y, into);
}
#endif

void blockDistances(const CellLevels& a, const CellLevels& b, const CellCounts& counted, bool allCounted, int x, int y,
                    BlockDistances& into) {
#if KESTRIN_WIDE_LOOPS
    if (wideLoops()) return blockDistancesWide(a, b, counted, allCounted, x, y, into);
#endif
    blockDistancesPlain(a, b, counted, allCounted, x, y, into);
}
}  // namespace

// Each block of cells matched on its own, within a few cells of the whole picture's shift: what
// moves apart from the rest (a hand-held camera's turn, a dragged tile) is followed, a new shot
// is not. Mean over the blocks counted whole, in levels. Uses the levels bestShift left. The
// search is nearestBlockDistance's with reach 2 for every block, over the distances of all
// blocks at each move, reckoned once when a block first asks for them.
double ShotScorer::blockMatchedChange(const Shift& around) const {
    constexpr int kReach = 2, kSide = 2 * kReach + 3;  // the moves searched: up to 3 cells each way
    std::array<std::array<std::int64_t, kBlocks>, kSide * kSide> atMove;
    std::array<bool, kSide * kSide> reckoned{};
    const bool allCounted = countedBlocks_ == kBlocks && counted_ == kCells;
    auto distance = [&](int k, int dx, int dy) {
        const int m = (dy + kReach + 1) * kSide + dx + kReach + 1;
        auto& at = atMove[static_cast<std::size_t>(m)];
        if (!reckoned[static_cast<std::size_t>(m)]) {
            blockDistances(levelsA_, levelsB_, cellCounted_, allCounted, around.dx + dx, around.dy + dy, at);
            reckoned[static_cast<std::size_t>(m)] = true;
        }
        return at[static_cast<std::size_t>(k)];
    };
    std::int64_t total = 0;
    int blocks = 0;
    for (int k = 0; k < kBlocks; ++k) {
        if (!blockCounted_[static_cast<std::size_t>(k)]) continue;
        std::int64_t best = -1;
        int bx = 0, by = 0;
        for (int dy = -kReach; dy <= kReach; dy += 2) {
            for (int dx = -kReach; dx <= kReach; dx += 2) {
                const std::int64_t d = distance(k, dx, dy);
                if (d >= 0 && (best < 0 || d < best)) best = d, bx = dx, by = dy;
            }
        }
        for (int dy = by - 1; dy <= by + 1; ++dy) {
            for (int dx = bx - 1; dx <= bx + 1; ++dx) {
                const std::int64_t d = distance(k, dx, dy);
                if (d >= 0 && (best < 0 || d < best)) best = d;
            }
        }
        if (best >= 0) total += best, ++blocks;
    }
    return blocks ? static_cast<double>(total) / (2.0 * 16.0 * kBlock * kBlock * blocks) : 0.0;
}

std::uint16_t ShotScorer::movedShare(const Shift& around) const {
    constexpr int kReach = 12;
    constexpr double kMostBlocks = 1.0 / 3;
    // A block changed by more than 8 levels a cell (luma + chroma / 2 in sixteenths, doubled).
    constexpr std::int64_t kChangedBlock = 2 * 8 * 16 * kBlock * kBlock;
    const int most = static_cast<int>(kMostBlocks * countedBlocks_);
    auto oneWay = [&](const Levels& a, const Levels& b, int sx, int sy) -> std::int64_t {
        std::array<std::int64_t, kBlocks> change{};  // of each changed block, at the shift
        std::array<int, kBlocks> changed{};
        int n = 0;
        std::int64_t before = 0, after = 0;
        for (int k = 0; k < kBlocks; ++k) {
            if (!blockCounted_[static_cast<std::size_t>(k)]) continue;
            const std::int64_t d = blockDistance<kBlock>(a, b, cellCounted_, k / kBlockColumns, k % kBlockColumns, sx, sy);
            if (d <= kChangedBlock) continue;
            if (n == most) return 10000;
            change[static_cast<std::size_t>(n)] = d, changed[static_cast<std::size_t>(n++)] = k, before += d;
        }
        if (n == 0) return 10000;
        for (int m = 0; m < n; ++m) {
            const int k = changed[static_cast<std::size_t>(m)];
            const std::int64_t best = nearestBlockDistance<kBlock>(a, b, cellCounted_, k / kBlockColumns, k % kBlockColumns, sx, sy, kReach);
            after += best < 0 ? change[static_cast<std::size_t>(m)] : best;
        }
        return std::min<std::int64_t>(10000, 10000 * after / before);
    };
    return static_cast<std::uint16_t>(std::max(oneWay(levelsA_, levelsB_, around.dx, around.dy), oneWay(levelsB_, levelsA_, -around.dx, -around.dy)));
}

// Each cell's mean is shared between the two bins whose centres lie either side of it, in
// 256ths, so a picture that brightens a little moves a little of the histogram, not a whole bin.
void ShotScorer::count(const Thumb& thumb, Histogram& into) const {
    std::fill(into.begin(), into.end(), 0);
    // `binsShift` and `shift` are log2 of the bins and of the samples a sum holds.
    static_assert(kLumaBins == 1 << 5 && kChromaBins == 1 << 4);
    auto add = [&](int offset, int binsShift, int sum, int shift) {
        const int bins = 1 << binsShift;
        // The value in 256ths of a bin, times the samples, less half a bin so bin centres fall
        // on whole numbers.
        const int x = (sum << binsShift) - (128 << shift);
        const int whole = 8 + shift;
        const int low = x < 0 ? -1 : x >> whole;
        const int upper = x < 0 ? 256 : (x - (low << whole)) >> shift;
        into[static_cast<std::size_t>(offset + std::max(low, 0))] += 256 - upper;
        into[static_cast<std::size_t>(offset + std::min(low + 1, bins - 1))] += upper;
    };
    for (const int cell : countedCells_) {
        add(0, 5, thumb[cell], 4);
        add(kLumaBins, 4, thumb[kCells + cell], 2);
        add(kLumaBins + kChromaBins, 4, thumb[2 * kCells + cell], 2);
    }
}

// Half the summed count differences is the share of cells that changed bins, per component;
// luma counts as much as both chroma components together.
std::uint16_t ShotScorer::histogramDifference(const Histogram& a, const Histogram& b) const {
    if (counted_ == 0) return 0;
    std::int64_t luma = 0, chroma = 0;
    for (int i = 0; i < kLumaBins; ++i) luma += std::abs(a[i] - b[i]);
    for (int i = kLumaBins; i < kLumaBins + 2 * kChromaBins; ++i) chroma += std::abs(a[i] - b[i]);
    const double share = (static_cast<double>(luma) + static_cast<double>(chroma) / 2) / (4.0 * 256.0 * counted_);
    return static_cast<std::uint16_t>(std::min(share * 10000.0 + 0.5, 10000.0));
}

namespace {

// A cell's colour distance in sixteenths of a level, luma plus half of each chroma difference,
// from luma sums of 16 samples and chroma sums of 4.
inline std::int32_t distance(std::int32_t luma, std::int32_t cb, std::int32_t cr) { return std::abs(luma) + 2 * (std::abs(cb) + std::abs(cr)); }

constexpr std::int32_t kLargeChange = 8 * 16, kEdge = 8 * 16;

}  // namespace

int ShotScorer::edgesOf(const Thumb& t, CellMask& into) const {
    int found = 0;
    const std::uint16_t* luma = t.data();
    const std::uint16_t* cb = luma + kCells;
    const std::uint16_t* cr = cb + kCells;
    for (int r = 0; r < kRows; ++r) {
        const int below = r + 1 < kRows ? kColumns : 0;
        for (int c = 0; c < kColumns; ++c) {
            const int i = r * kColumns + c, right = c + 1 < kColumns ? 1 : 0;
            // A neighbour outside the picture or in the ignore region is no edge.
            const std::int32_t across = distance(luma[i] - luma[i + right], cb[i] - cb[i + right], cr[i] - cr[i + right]);
            const std::int32_t down = distance(luma[i] - luma[i + below], cb[i] - cb[i + below], cr[i] - cr[i + below]);
            into[i] = cellCounted_[i] & ((-(across > kEdge) & cellCounted_[i + right]) | (-(down > kEdge) & cellCounted_[i + below]));
            found += into[i] & 1;
        }
    }
    return found;
}

// Luma is compared less the median of the cells' differences, which a change confined to a
// part of the picture leaves where it was, unlike the mean or the contrast.
void ShotScorer::cellChanges(std::size_t a, std::size_t b, const CellMask& edgesA, const CellMask& edgesB, const Shift& shift,
                             ShotSignal& out) const {
    const Thumb &ta = thumbs_[a], &tb = thumbs_[b];
    const int c0 = std::max(0, -shift.dx), c1 = std::min(kColumns, kColumns - shift.dx);
    const int r0 = std::max(0, -shift.dy), r1 = std::min(kRows, kRows - shift.dy);
    constexpr int kReach = 128;
    std::array<std::int32_t, 2 * kReach + 1> levels{};
    std::int32_t n = 0;
    for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c) {
            const int i = r * kColumns + c, j = (r + shift.dy) * kColumns + c + shift.dx;
            const std::int32_t both = cellCounted_[i] & cellCounted_[j];
            levels[static_cast<std::size_t>(std::clamp((ta[i] - tb[j] + 8) >> 4, -kReach, kReach) + kReach)] += both & 1;
            n += both & 1;
        }
    }
    if (n == 0) return;
    std::int32_t median = 0;
    for (std::int32_t k = 0, seen = 0; k <= 2 * kReach; ++k) {
        seen += levels[static_cast<std::size_t>(k)];
        if (2 * seen >= n) {
            median = (k - kReach) * 16;
            break;
        }
    }
    std::int32_t changed = 0, content = 0;
    std::int64_t changedSum = 0;
    for (int r = r0; r < r1; ++r) {
        const int i0 = r * kColumns, j0 = (r + shift.dy) * kColumns + shift.dx;
        for (int c = c0; c < c1; ++c) {
            const int i = i0 + c, j = j0 + c;
            const std::int32_t both = cellCounted_[i] & cellCounted_[j];
            const std::int32_t d = distance(ta[i] - tb[j] - median, ta[kCells + i] - tb[kCells + j], ta[2 * kCells + i] - tb[2 * kCells + j]);
            const std::int32_t large = -(d > kLargeChange);
            changed += large & both & 1;
            changedSum += d & large & both;
            content += (large | edgesA[i] | edgesB[j]) & both & 1;
        }
    }
    out.changedCells = share(changed, n);
    out.changedContent = share(changed, content);
    out.changedLevel = changed ? toHundredths(static_cast<double>(changedSum) / (16.0 * changed)) : 0;
}

namespace {

struct OrderCounts {
    std::int32_t pairs = 0, judged = 0, reversed = 0;
};

// The pairs of cells `step` apart (1: across, kColumns: down) from the cells of rows [r0, r1) and
// columns [c0, c1) of luma `la`, against the same pairs of `lb` moved by (dx, dy).
[[gnu::always_inline]] inline void countOrder(const std::uint16_t* la, const std::uint16_t* lb, const std::int32_t* counted, int r0,
                                              int r1, int c0, int c1, int dx, int dy, int step, OrderCounts& into) {
    constexpr int C = ShotScorer::kColumns;
    constexpr std::int32_t kOrder = 4 * 16;
    std::int32_t pairs = 0, judged = 0, reversed = 0;
    for (int r = r0; r < r1; ++r) {
        for (int c = c0; c < c1; ++c) {
            const int i = r * C + c, j = (r + dy) * C + c + dx;
            const std::int32_t both = counted[i] & counted[i + step] & counted[j] & counted[j + step] & 1;
            const std::int32_t da = la[i] - la[i + step], db = lb[j] - lb[j + step];
            const std::int32_t ordered = both & (std::abs(da) > kOrder) & (std::abs(db) > kOrder);
            pairs += both;
            judged += ordered;
            reversed += ordered & ((da > 0) != (db > 0));
        }
    }
    into.pairs += pairs, into.judged += judged, into.reversed += reversed;
}

// Across and down, in two loops without a branch, so that they vectorise.
[[gnu::always_inline]] inline OrderCounts orderCounts(const std::uint16_t* la, const std::uint16_t* lb, const std::int32_t* counted,
                                                      int dx, int dy) {
    constexpr int C = ShotScorer::kColumns, R = ShotScorer::kRows;
    const int c0 = std::max(0, -dx), c1 = std::min(C, C - dx);
    const int r0 = std::max(0, -dy), r1 = std::min(R, R - dy);
    OrderCounts counts;
    countOrder(la, lb, counted, r0, r1, c0, c1 - 1, dx, dy, 1, counts);
    countOrder(la, lb, counted, r0, r1 - 1, c0, c1, dx, dy, C, counts);
    return counts;
}

OrderCounts orderCountsPlain(const std::uint16_t* la, const std::uint16_t* lb, const std::int32_t* counted, int dx, int dy) {
    return orderCounts(la, lb, counted, dx, dy);
}

#if KESTRIN_WIDE_LOOPS
[[gnu::target("avx2")]] OrderCounts orderCountsWide(const std::uint16_t* la, const std::uint16_t* lb, const std::int32_t* counted,
                                                    int dx, int dy) {
    return orderCounts(la, lb, counted, dx, dy);
}
#endif

}  // namespace

std::uint16_t ShotScorer::reorderedShare(std::size_t a, std::size_t b, const Shift& shift) const {
    const std::uint16_t* la = thumbs_[a].data();
    const std::uint16_t* lb = thumbs_[b].data();
#if KESTRIN_WIDE_LOOPS
    const OrderCounts n = wideLoops() ? orderCountsWide(la, lb, cellCounted_.data(), shift.dx, shift.dy)
                                      : orderCountsPlain(la, lb, cellCounted_.data(), shift.dx, shift.dy);
#else
    const OrderCounts n = orderCountsPlain(la, lb, cellCounted_.data(), shift.dx, shift.dy);
#endif
    return 100 * n.judged < n.pairs || n.judged == 0 ? 10000 : share(n.reversed, n.judged);
}

ShotSignal ShotScorer::add(const VideoFrame& frame) {
    if (frame.width() != width_ || frame.height() != height_) layOut(frame.width(), frame.height());
    sample(frame, thumbs_[static_cast<std::size_t>(frames_ % kKept)]);
    return scoreNewest();
}

void ShotScorer::sample(const VideoFrame& frame, Sampled& into) {
    if (frame.width() != width_ || frame.height() != height_) layOut(frame.width(), frame.height());
    into.width = width_, into.height = height_;
    sample(frame, into.thumb);
}

ShotSignal ShotScorer::score(const Sampled& sampled) {
    if (sampled.width != width_ || sampled.height != height_) layOut(sampled.width, sampled.height);
    thumbs_[static_cast<std::size_t>(frames_ % kKept)] = sampled.thumb;
    return scoreNewest();
}

// Of the picture in slot frames_ % kKept against those before it.
ShotSignal ShotScorer::scoreNewest() {
    // Slot frames_ % kKept is this frame's; the others hold the frames before it.
    auto slot = [&](std::int64_t back) { return static_cast<std::size_t>((frames_ - back) % kKept); };
    const std::size_t now = slot(0), previous = slot(1);
    shape(thumbs_[now], shapes_[now]);
    count(thumbs_[now], histograms_[now]);
    CellMask& edgesNow = edges_[static_cast<std::size_t>(frames_ & 1)];
    ShotSignal out;
    out.edgeCells = share(edgesOf(thumbs_[now], edgesNow), counted_);
    out.contrast = toHundredths(shapes_[now].spread / 16.0);
    if (frames_ >= 1) {
        out.change = difference(now, previous);
        const Shift shift = bestShift(now, previous);
        constexpr double kFreeShare = 1.0 / 6;
        const double brought = 1.0 - static_cast<double>((kColumns - std::abs(shift.dx)) * (kRows - std::abs(shift.dy))) / kCells;
        // The cells are compared where the shift puts them, unless it is too far to be believed.
        const Shift believed = brought > kFreeShare ? Shift{} : shift;
        out.shiftedChange = toHundredths(blockMatchedChange(believed));
        out.reordered = reorderedShare(now, previous, believed);
        cellChanges(now, previous, edgesNow, edges_[static_cast<std::size_t>((frames_ + 1) & 1)], believed, out);
        // Only a frame that stands out of the ones before can be a cut; the search is dear.
        if (2 * out.change >= 3 * lastChange_) out.moved = movedShare(believed);
        lastChange_ = out.change;
        out.histogramChange = histogramDifference(histograms_[now], histograms_[previous]);
    }
    if (frames_ >= 2) out.skipChange = difference(now, slot(2));
    if (frames_ >= 3) out.threeBackChange = difference(now, slot(3));
    if (frames_ >= 4) out.fourBackChange = difference(now, slot(4));
    ++frames_;
    return out;
}

}  // namespace kestrin
