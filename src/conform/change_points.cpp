#include "conform/change_points.h"

namespace kestrin {

std::string durationText(std::int64_t frames, std::uint32_t fps) {
    const std::int64_t perSecond = fps > 0 ? fps : 1;
    const std::int64_t seconds = frames / perSecond, rest = frames % perSecond;
    if (seconds == 0) return std::to_string(rest) + " f";
    std::string out = std::to_string(seconds) + " s";
    if (rest != 0) out += " " + std::to_string(rest) + " f";
    return out;
}

std::string offsetText(std::int64_t frames) { return (frames < 0 ? "" : "+") + std::to_string(frames); }

std::vector<ChangePoint> changePoints(const ChangeList& list, std::uint32_t fps) {
    std::vector<ChangePoint> points;
    auto say = [&](std::int64_t frame, const std::string& words) {
        // Changes come in frame order but for tails, which are said at the next piece's start
        // before it is reached.
        auto at = points.end();
        while (at != points.begin() && (at - 1)->frame > frame) --at;
        if (at != points.begin() && (at - 1)->frame == frame) {
            (at - 1)->text += ", " + words;
            return;
        }
        points.insert(at, {frame, words});
    };
    // The picture starts where it was: an offset is told whenever it differs from the one
    // before.
    std::int64_t offset = 0;
    for (const Change& c : list.changes) {
        switch (c.kind) {
            case ChangeKind::Removed:
                say(c.newIn, "removed " + durationText(c.oldOut - c.oldIn, fps));
                continue;
            case ChangeKind::Inserted:
                say(c.newIn, "new " + durationText(c.newOut - c.newIn, fps));
                continue;
            case ChangeKind::Kept:
            case ChangeKind::Trimmed:
            case ChangeKind::Moved:
                break;
        }
        if (c.head > 0) say(c.newIn, "-" + std::to_string(c.head) + " head");
        if (c.kind == ChangeKind::Moved) say(c.newIn, "moved");
        if (c.offset != offset) say(c.newIn, offsetText(c.offset));
        offset = c.offset;
        if (c.tail > 0) say(c.newOut, "-" + std::to_string(c.tail) + " tail");
    }
    return points;
}

}  // namespace kestrin
