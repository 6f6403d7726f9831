/*
 * Names markers by kind, numbering the cuts in input order and labelling them on the session's
 * clock. The list version validates the input through CutListTiming before it asks for a label.
 */
#include "export/marker_names.h"

#include <cstdio>

#include "export/cut_list_timing.h"

namespace kestrin {

std::string numberedMarkerName(MarkerKind kind, std::int64_t cutNumber, const Timecode& sessionLabel, bool dropFrame) {
    switch (kind) {
        case MarkerKind::videoStart: return "Video start";
        case MarkerKind::scanStart: return "Scan start";
        case MarkerKind::cut: break;
    }
    char number[32];
    // Three digits is a minimum, not a limit: 7 gives 007 and 1000 gives 1000.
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
        // Counted before the call, so the first cut is 1; the fixed markers ignore the number
        // passed.
        if (m.kind == MarkerKind::cut) ++cuts;
        names.push_back(numberedMarkerName(m.kind, cuts, t.labelOfCount(t.sessionCount(m.videoFrame)), t.dropFrame()));
    }
    return names;
}

}  // namespace kestrin
