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

// Marks in `edge` each pixel still over the frames whose neighbour two pixels off is darker or
// lighter by a stroke's contrast on every one of them: a drawn character's edge. A still part of
// the picture has no such edge against a moving one, and a smooth still part none at all.
void markStillEdges(std::vector<LumaPicture>::const_iterator first, std::vector<LumaPicture>::const_iterator last,
                    int w, int h, std::vector<std::uint8_t>& edge) {
    const auto n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<std::uint8_t> lo(n, 255), hi(n, 0);
    for (auto f = first; f != last; ++f) {
        for (std::size_t i = 0; i < n; ++i) {
            lo[i] = std::min(lo[i], f->levels[i]);
            hi[i] = std::max(hi[i], f->levels[i]);
        }
    }
    const int d = 2;
    auto still = [&](std::size_t i) { return hi[i] - lo[i] <= kStillRange; };
    auto consistent = [&](std::size_t p, std::size_t q) {
        // q lighter than p on every frame, or darker on every frame, by the contrast.
        return lo[q] >= hi[p] + kEdgeContrast || hi[q] + kEdgeContrast <= lo[p];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto p = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            if (edge[p] || !still(p)) continue;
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
}

struct Row {
    int x0, y0, x1, y1, parts;
};

// How many characters a part may hold: a character's border or shadow often joins it to the
// next, so a part may be a few of them, each some 0.6 of its height wide.
int charactersIn(const mask::Box& b) {
    const int bw = b.x1 - b.x0 + 1, bh = b.y1 - b.y0 + 1;
    return std::max(1, bw * 10 / (bh * 8));
}

// The rows of character-sized parts of the still edges, side by side at one height.
std::vector<Row> stillRows(std::vector<std::uint8_t> edge, int w, int h) {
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
    std::vector<Row> rows;
    std::vector<std::uint8_t> used(parts.size(), 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (used[i]) continue;
        Row row{parts[i].x0, parts[i].y0, parts[i].x1, parts[i].y1, charactersIn(parts[i])};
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
            row.parts += charactersIn(b);
            used[j] = 1;
        }
        const int rowH = row.y1 - row.y0 + 1, rowW = row.x1 - row.x0 + 1;
        // Hours, minutes and a seconds digit at least: some four heights of characters.
        if (row.parts >= 3 && rowW >= 3 * rowH && rowW <= 9 * rowH && rowH <= h / 4) rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.parts > b.parts; });
    return rows;
}

}  // namespace

std::vector<CountingWindow> stillLabelWindows(const std::vector<LumaPicture>& frames, std::size_t most) {
    if (frames.size() < 4) return {};
    const int w = frames[0].width, h = frames[0].height;
    const auto n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (const LumaPicture& f : frames) {
        if (f.width != w || f.height != h) return {};
    }
    std::vector<std::uint8_t> edge(n, 0);
    markStillEdges(frames.begin(), frames.end(), w, h, edge);
    std::vector<Row> rows = stillRows(edge, w, h);
    if (rows.size() < most && frames.size() >= 8) {
        // The label's minutes and seconds may turn over within the stretch, leaving too little of
        // it still: each half is looked over on its own. A moving picture keeps more still over
        // fewer frames, so this comes after the rows of the whole stretch.
        std::fill(edge.begin(), edge.end(), 0);
        const auto half = static_cast<std::ptrdiff_t>(frames.size() / 2);
        markStillEdges(frames.begin(), frames.begin() + half, w, h, edge);
        markStillEdges(frames.begin() + half, frames.end(), w, h, edge);
        for (const Row& row : stillRows(edge, w, h)) {
            const bool known = std::any_of(rows.begin(), rows.end(), [&](const Row& o) {
                return row.x0 <= o.x1 && o.x0 <= row.x1 && row.y0 <= o.y1 && o.y0 <= row.y1;
            });
            if (!known) rows.push_back(row);
        }
    }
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
