/*
 * Turns the cues and hits of a spotting session into one flat list of markers, each with its frame
 * and the time the cut list gives that frame. A cue yields an in and, when it has an out, a
 * separate end marker as well. The hits are added last, and the sort then mixes them in by frame.
 */
#include "controller/spot_markers.h"

#include <algorithm>

namespace kestrin {
namespace {

int orderOnAFrame(MarkerKind kind) {
    switch (kind) {
        case MarkerKind::cueOut: return 0;
        case MarkerKind::cueIn: return 1;
        default: return 2;
    }
}

}  // namespace

std::vector<SpotMarker> spotMarkersOf(const Spotting& spotting, const CutList& cuts) {
    auto place = [&](std::int64_t frame) { return Cut{frame, cuts.timeOf(frame)}; };
    std::vector<SpotMarker> out;
    for (const Cue& cue : spotting.cues()) {
        const std::string number = spotting.number(cue);
        SpotMarker in{MarkerKind::cueIn, place(cue.in), cue.title.empty() ? number : number + " " + cue.title, {}, cue.notes};
        if (cue.out) {
            in.end = place(*cue.out);
            out.push_back({MarkerKind::cueOut, place(*cue.out), number + " end", {}, {}});
        }
        out.push_back(std::move(in));
    }
    for (const SpotHit& hit : spotting.hits()) out.push_back({MarkerKind::hit, place(hit.frame), hit.name, {}, {}});
    // With an end, an in and a hit on frame 240, the ranks 0, 1 and 2 settle the order; equal
    // ranks keep the order they were added in.
    std::stable_sort(out.begin(), out.end(), [](const SpotMarker& a, const SpotMarker& b) {
        if (a.place.frame != b.place.frame) return a.place.frame < b.place.frame;
        return orderOnAFrame(a.kind) < orderOnAFrame(b.kind);
    });
    return out;
}

}  // namespace kestrin
