#include "burnt_in/still_label_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "burnt_in/mask_components.h"

namespace kestrin {
namespace {

// Luma that moves less than this over the stretch is still: the encoder's noise on a stroke.
constexpr int kStillRange = 24;
// A stroke's edge against what lies beside it, on every frame.
constexpr int kEdgeContrast = 40;

}  // namespace

std::vector<CountingWindow> stillLabelWindows(const std::vector<LumaPicture>& frames, std::size_t most) {
    if (frames.size() < 4) return {};
    const int w = frames[0].width, h = frames[0].height;
    const auto n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (const LumaPicture& f : frames) {
        if (f.width != w || f.height != h) return {};
    }
    std::vector<std::uint8_t> lo(n, 255), hi(n, 0);
    for (const LumaPicture& f : frames) {
        for (std::size_t i = 0; i < n; ++i) {
            lo[i] = std::min(lo[i], f.levels[i]);
            hi[i] = std::max(hi[i], f.levels[i]);
        }
    }
    // A still pixel whose neighbour two pixels off is darker or lighter by a stroke's contrast on
    // every frame: a drawn character's edge. A still part of the picture has no such edge
    // against a moving one, and a smooth still part none at all.
    const int d = 2;
    std::vector<std::uint8_t> edge(n, 0);
    auto still = [&](std::size_t i) { return hi[i] - lo[i] <= kStillRange; };
    auto consistent = [&](std::size_t p, std::size_t q) {
        // q lighter than p on every frame, or darker on every frame, by the contrast.
        return lo[q] >= hi[p] + kEdgeContrast || hi[q] + kEdgeContrast <= lo[p];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto p = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            if (!still(p)) continue;
            for (const auto& [dx, dy] : {std::pair{d, 0}, std::pair{-d, 0}, std::pair{0, d}, std::pair{0, -d}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                if (consistent(p, static_cast<std::size_t>(ny) * static_cast<std::size_t>(w) + static_cast<std::size_t>(nx))) {
                    edge[p] = 1;
                    break;
                }
            }
        }
    }
    const int r = std::max(1, h / 240);
    std::vector<int> run;
    mask::dilate(edge, w, h, r, run);
    std::vector<mask::Box> parts;
    for (const mask::Box& b : mask::components(edge, w, h)) {
        const int bh = b.y1 - b.y0 + 1;
        if (bh >= 6 && bh <= h / 4) parts.push_back(b);
    }
    std::sort(parts.begin(), parts.end(), [](const mask::Box& a, const mask::Box& b) { return a.x0 < b.x0; });

    // Rows of parts at one height, each close to the last: the characters of a label, its small
    // separators included.
    struct Row {
        int x0, y0, x1, y1, parts;
    };
    std::vector<Row> rows;
    std::vector<std::uint8_t> used(parts.size(), 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (used[i]) continue;
        Row row{parts[i].x0, parts[i].y0, parts[i].x1, parts[i].y1, 1};
        used[i] = 1;
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            if (used[j]) continue;
            const mask::Box& b = parts[j];
            const int rowH = row.y1 - row.y0 + 1, bh = b.y1 - b.y0 + 1;
            if (b.x0 > row.x1 + rowH) break;
            const int overlap = std::min(row.y1, b.y1) - std::max(row.y0, b.y0) + 1;
            if (overlap * 10 < std::min(rowH, bh) * 8 || bh * 10 > rowH * 16 || rowH * 10 > bh * 30) continue;
            row.x1 = std::max(row.x1, b.x1);
            row.y0 = std::min(row.y0, b.y0), row.y1 = std::max(row.y1, b.y1);
            ++row.parts;
            used[j] = 1;
        }
        const int rowH = row.y1 - row.y0 + 1, rowW = row.x1 - row.x0 + 1;
        // Hours, minutes and a seconds digit at least: some four heights of characters.
        if (row.parts >= 3 && rowW >= 3 * rowH && rowW <= 9 * rowH && rowH <= h / 4) rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.parts > b.parts; });
    std::vector<CountingWindow> out;
    for (std::size_t i = 0; i < rows.size() && i < most; ++i) {
        const Row& row = rows[i];
        const double rowH = row.y1 - row.y0 + 1.0;
        const double left = std::max(0.0, row.x0 - 0.4 * rowH), top = std::max(0.0, row.y0 - 0.3 * rowH);
        const double bottom = std::min(static_cast<double>(h), row.y1 + 1 + 0.3 * rowH);
        // What still lies beyond the row is at most a seconds digit and the frames, some four
        // characters.
        for (const double beyond : {2.4, 3.4}) {
            const double right = std::min(static_cast<double>(w), row.x1 + 1 + beyond * rowH);
            const PictureRegion label{left / w, top / h, (right - left) / w, (bottom - top) / h};
            const PictureRegion part{(row.x0 - left) / (right - left), (row.y0 - top) / (bottom - top),
                                     (row.x1 + 1.0 - row.x0) / (right - left), rowH / (bottom - top)};
            addWindow(out, label, part);
        }
    }
    return out;
}

}  // namespace kestrin
