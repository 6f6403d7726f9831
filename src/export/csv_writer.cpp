/*
 * Builds the CSV text in one pass over the markers, in the order given. CutListTiming::make checks
 * the input first, and its error is returned before any text is written. The two optional column
 * groups are settled once for the whole list, so each row has as many fields as the header.
 */
#include "export/csv_writer.h"

#include <algorithm>
#include <string_view>

#include "export/cut_list_timing.h"
#include "export/exact_seconds.h"

namespace kestrin {
namespace {

constexpr std::string_view kHeader =
    "Number,Kind,Video frame,Video timecode,Session timecode,Seconds from video start,Marker tick,Name";

constexpr std::string_view kBarBeatHeader = ",Bar|Beat";

// Only a list with cues has these: a cue's row, at its in, gives its region.
constexpr std::string_view kCueHeader = ",Cue out,Cue length (frames),Notes";

void appendField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(text);
        return;
    }
    // For example, a "b", c is written as "a ""b"", c".
    out.push_back('"');
    for (const char ch : text) {
        if (ch == '"') out.push_back('"');
        out.push_back(ch);
    }
    out.push_back('"');
}

std::string_view kindText(MarkerKind kind) {
    switch (kind) {
        case MarkerKind::videoStart: return "video start";
        case MarkerKind::scanStart: return "scan start";
        case MarkerKind::dissolve: return "dissolve";
        case MarkerKind::fadeOut: return "fade out";
        case MarkerKind::fadeIn: return "fade in";
        case MarkerKind::hit: return "hit";
        case MarkerKind::cueIn: return "cue";
        case MarkerKind::cueOut: return "cue end";
        // Leaves the switch for the return below, which also answers for a value no case lists.
        case MarkerKind::cut: break;
    }
    return "cut";
}

std::int64_t decoded(const ExportInput& input, std::int64_t marker) {
    const auto i = static_cast<std::size_t>(marker);
    // Falls back to the marker's videoFrame where decodedFrames has no entry for it.
    return i < input.decodedFrames.size() ? input.decodedFrames[i] : input.markers[i].videoFrame;
}

}  // namespace

Result<std::string> cutListCsv(const ExportInput& input) {
    auto timing = CutListTiming::make(input);
    if (!timing) return timing.error();
    const CutListTiming& t = *timing;

    std::string out;
    // Needs one text per marker; on any other count the column is left out, since texts are
    // matched by index.
    const bool barBeats = input.barBeats.size() == input.markers.size() && !input.markers.empty();
    const bool cues = std::any_of(input.markers.begin(), input.markers.end(),
                                  [](const ExportMarker& m) { return m.kind == MarkerKind::cueIn; });
    out.append(kHeader).append(barBeats ? kBarBeatHeader : "").append(cues ? kCueHeader : "").append("\r\n");
    std::int64_t number = 0;
    for (const ExportMarker& m : input.markers) {
        // `number` is still the index from 0 here; the list below raises it first, hence the
        // `number - 1` further down. Only the video frame column uses the decoded frame; timecodes
        // and seconds use m.videoFrame.
        const std::int64_t frame = decoded(input, number);
        const std::string fields[] = {
            std::to_string(++number),        std::string(kindText(m.kind)),
            std::to_string(frame),           t.videoText(m.videoFrame),
            t.sessionText(m.videoFrame),     exactSeconds(m.videoFrame, t.rateRow()),
            std::to_string(m.tick),          m.name.value_or(""),
        };
        bool first = true;
        for (const std::string& f : fields) {
            if (!first) out.push_back(',');
            first = false;
            appendField(out, f);
        }
        if (barBeats) {
            out.push_back(',');
            appendField(out, input.barBeats[static_cast<std::size_t>(number - 1)]);
        }
        if (cues) {
            const bool region = m.kind == MarkerKind::cueIn;
            // A cue in at frame 100 with 48 frames gets the label of frame 148 as its out. With 0
            // frames both fields stay empty, but its notes are still written.
            const bool closed = region && m.frames > 0;
            out.append(",").append(closed ? t.sessionText(m.videoFrame + m.frames) : "");
            out.append(",").append(closed ? std::to_string(m.frames) : "").append(",");
            if (region) appendField(out, m.notes);
        }
        out.append("\r\n");
    }
    return out;
}

}  // namespace kestrin
