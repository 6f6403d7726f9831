#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "scan/video_frame.h"

namespace kestrin {

// What the comparison of two versions knows of a frame: the mean luma of a 16 by 9 grid of
// cells, in sixteenths of a full-range 8-bit level. Cell bounds are fractions of the picture,
// and each cell averages whole rows of its pixels, so another size, codec or bitrate of the
// same picture gives nearly the same values; the range and depth are taken out. A cell reads
// at most 16 of its rows, spread down it, each from end to end.
struct Fingerprint {
    static constexpr int kColumns = 16, kRows = 9, kCells = kColumns * kRows;
    static constexpr int kLevel = 16;  // one 8-bit level

    std::array<std::uint16_t, kCells> cells{};

    bool operator==(const Fingerprint&) const = default;
};

// Sum of the cells' absolute differences: kCells * kLevel is one level on every cell.
std::uint32_t fingerprintDistance(const Fingerprint& a, const Fingerprint& b);

// Reads the fingerprint of every frame it is given; the sample layout follows the picture size.
class FingerprintSampler {
public:
    Fingerprint take(const VideoFrame& frame);

private:
    static constexpr int kRowsPerCell = 16;  // at most, spread down the cell: reading costs by the row

    void layOut(int width, int height);

    int width_ = -1, height_ = -1;
    std::array<int, Fingerprint::kColumns + 1> columnX_{};
    std::vector<int> rows_;             // the picture rows read, top to bottom
    std::vector<int> rowCell_;          // the row of cells each belongs to
    std::array<int, Fingerprint::kRows> rowsIn_{};  // rows read in each row of cells
};

}  // namespace kestrin
