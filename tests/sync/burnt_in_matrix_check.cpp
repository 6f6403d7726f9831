/*
 * Takes one drawn timecode window through probing, window finding and the vote over its readings,
 * and sorts the result into right, warned or wrong. A step that fails returns early with the
 * default outcome, a warning, and the detail tells how far it got. Only a start that passes
 * trustworthy can count as right or wrong.
 */
#include "sync/burnt_in_matrix_check.h"

#include <algorithm>

#include "burnt_in/counting_window.h"
#include "burnt_in/still_label_window.h"
#include "scan/frame_reader.h"
#include "scan/video_probe.h"

namespace kestrin::test::burnt_matrix {
namespace {

// Whether a region of the 640x360 picture covers the label drawn.
bool overLabel(const Case& c, const PictureRegion& r) {
    // Regions are fractions of the picture, cases are in pixels. For a right-anchored label at
    // 500, 120 of size 52, the region must reach x 498, begin left of 396, and span y 138.2 to
    // 159.
    const double left = r.x * 640, right = (r.x + r.w) * 640, top = r.y * 360, bottom = (r.y + r.h) * 360;
    bool across = false;
    switch (c.anchor) {
        case Anchor::Left: across = left <= c.x + 2 && right > c.x + 2 * c.size; break;
        case Anchor::Right: across = right >= c.x - 2 && left < c.x - 2 * c.size; break;
        case Anchor::Centre: across = left < c.x && right > c.x; break;
    }
    return across && top <= c.y + 0.35 * c.size && bottom >= c.y + 0.75 * c.size;
}

// Where a case without a window fails: no place looked at lies over its label, or one does and
// is not read there.
std::string placesTried(const Case& c, const std::filesystem::path& file, const FrameGrid& grid) {
    // A file that cannot be opened here adds nothing, so the caller's detail stays "no window
    // found".
    auto reader = FrameReader::open(file, MediaTime{0, grid.timeScale}, grid);
    if (!reader) return "";
    std::vector<LumaPicture> frames;
    while (frames.size() < 12) {
        const VideoFrame* frame = (*reader)->next();
        if (!frame) break;
        frames.push_back(lumaOf(*frame));
    }
    auto over = [&](const std::vector<CountingWindow>& windows) {
        return std::count_if(windows.begin(), windows.end(), [&](const CountingWindow& w) { return overLabel(c, w.label); });
    };
    const auto counting = countingWindows(frames), still = stillLabelWindows(frames);
    return " (places over the label: " + std::to_string(over(counting)) + " of " + std::to_string(counting.size()) +
           " changing, " + std::to_string(over(still)) + " of " + std::to_string(still.size()) + " still)";
}

}  // namespace

Checked check(const Case& c) {
    Checked out;
    const auto file = video(c);
    const auto probe = probeVideo(file);
    if (!probe) {
        out.detail = "probe: " + probe.error().detail;
        return out;
    }
    auto window = readBurntInWindow(file, probe->grid);
    if (!window) {
        out.detail = "read: " + window.error().detail;
        return out;
    }
    if (!*window) {
        out.detail = "no window found" + placesTried(c, file, probe->grid);
        return out;
    }
    const BurntInWindow& w = **window;
    out.windowOverLabel = overLabel(c, w.region);
    const auto start = agreedStart(w.readings, FrameRateTable[w.rateRow]);
    // Moved before the check on start, so a window with no agreed label still reaches the caller.
    // From here w refers to a moved-from value: read out.window instead.
    out.window = std::move(*window);
    if (!start) {
        out.detail = "nothing read";
        return out;
    }
    out.detail = Timecode::tcToString(start->first.label).text + " on " + std::to_string(start->agreeing) + " of " +
                 std::to_string(start->frames) + " (next " + std::to_string(start->runnerUp) + "), rate row " +
                 std::to_string(out.window->rateRow);
    // An untrusted start stays a warning even when its label is correct.
    if (!trustworthy(*start)) return out;
    // The right label at another rate row counts as wrong.
    const bool read = start->first.label.sameLabel(c.start) && out.window->rateRow == c.row;
    out.outcome = read ? Outcome::Right : Outcome::Wrong;
    return out;
}

std::string readingsText(const BurntInWindow& window) {
    std::string out;
    for (const auto& reading : window.readings) {
        if (!out.empty()) out += ' ';
        // Dropping six characters removes hours and minutes: "01:00:59:14" gives "59:14".
        out += reading ? Timecode::tcToString(reading->label).text.substr(6) + (reading->dropFrame ? ";" : "") : "--";
    }
    return out;
}

bool onABox(const Case& c) { return c.look.find("box=1") != std::string::npos; }

}  // namespace kestrin::test::burnt_matrix
