#include "sync/burnt_in_matrix_check.h"

#include "scan/video_probe.h"

namespace kestrin::test::burnt_matrix {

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
        out.detail = "no window found";
        return out;
    }
    const BurntInWindow& w = **window;
    const PictureRegion& r = w.region;
    const double left = r.x * 640, right = (r.x + r.w) * 640, top = r.y * 360, bottom = (r.y + r.h) * 360;
    bool across = false;
    switch (c.anchor) {
        case Anchor::Left: across = left <= c.x + 2 && right > c.x + 2 * c.size; break;
        case Anchor::Right: across = right >= c.x - 2 && left < c.x - 2 * c.size; break;
        case Anchor::Centre: across = left < c.x && right > c.x; break;
    }
    out.windowOverLabel = across && top <= c.y + 0.35 * c.size && bottom >= c.y + 0.75 * c.size;
    const auto start = agreedStart(w.readings, FrameRateTable[w.rateRow]);
    out.window = std::move(*window);
    if (!start) {
        out.detail = "nothing read";
        return out;
    }
    out.detail = Timecode::tcToString(start->first.label).text + " on " + std::to_string(start->agreeing) + " of " +
                 std::to_string(start->frames) + " (next " + std::to_string(start->runnerUp) + "), rate row " +
                 std::to_string(out.window->rateRow);
    if (!trustworthy(*start)) return out;
    const bool read = start->first.label.sameLabel(c.start) && out.window->rateRow == c.row;
    out.outcome = read ? Outcome::Right : Outcome::Wrong;
    return out;
}

std::string readingsText(const BurntInWindow& window) {
    std::string out;
    for (const auto& reading : window.readings) {
        if (!out.empty()) out += ' ';
        out += reading ? Timecode::tcToString(reading->label).text.substr(6) + (reading->dropFrame ? ";" : "") : "--";
    }
    return out;
}

bool onABox(const Case& c) { return c.look.find("box=1") != std::string::npos; }

}  // namespace kestrin::test::burnt_matrix
