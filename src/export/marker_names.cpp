/*
 * Builds the texts that label the markers of a cut list. numberedMarkerNames sets up a
 * CutListTiming first and passes its error on, then walks the markers once with a running cut
 * count, turning video frames into session timecodes. The two single-name functions hold the
 * wording and keep no state, so the OTIO writer uses them too.
 */
#include "export/marker_names.h"

#include <cstdio>

#include "export/cut_list_timing.h"

namespace kestrin {

std::string transitionMarkerName(MarkerKind kind, std::int64_t frames) {
    const char* what = kind == MarkerKind::dissolve ? "Dissolve" : kind == MarkerKind::fadeOut ? "Fade out" : "Fade in";
    return std::string(what) + " " + std::to_string(frames) + "f";
}

std::string numberedMarkerName(MarkerKind kind, std::int64_t cutNumber, const Timecode& sessionLabel, bool dropFrame) {
    switch (kind) {
        case MarkerKind::videoStart: return "Video start";
        case MarkerKind::scanStart: return "Scan start";
        case MarkerKind::dissolve:
        case MarkerKind::fadeOut:
        case MarkerKind::fadeIn:
        case MarkerKind::hit:
        case MarkerKind::cueIn:
        case MarkerKind::cueOut:
        case MarkerKind::cut: break;
    }
    char number[32];
    // Pads but never cuts: 7 becomes "007" and 1234 stays "1234".
    std::snprintf(number, sizeof number, "%03lld", static_cast<long long>(cutNumber));
    return "Cut " + std::string(number) + " " + labelText(sessionLabel, dropFrame);
}

Result<std::vector<std::string>> numberedMarkerNames(const ExportInput& input) {
    auto timing = CutListTiming::make(input);
    if (!timing) return timing.error();
    const CutListTiming& t = *timing;
    std::vector<std::string> names;
    names.reserve(input.markers.size());
    std::int64_t cuts = 0;
    for (const ExportMarker& m : input.markers) {
        // Raised before the name is made, so the first cut is 001.
        if (m.kind == MarkerKind::cut) ++cuts;
        if (isSpotted(m.kind)) {
            // A missing name still adds an empty text, so that names[i] stays the name of
            // markers[i].
            names.push_back(m.name.value_or(""));
            continue;
        }
        const Timecode label = t.labelOfCount(t.sessionCount(m.videoFrame));
        if (isTransition(m.kind)) {
            names.push_back(transitionMarkerName(m.kind, m.frames) + " " + labelText(label, t.dropFrame()));
            continue;
        }
        names.push_back(numberedMarkerName(m.kind, cuts, label, t.dropFrame()));
    }
    return names;
}

}  // namespace kestrin
