#include "export/edl_writer.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "export/cut_list_timing.h"
#include "export/marker_names.h"

namespace kestrin {
namespace {

// Columns of an event line, counted from 1: event 1-3, reel 6-13, channel 15-18, transition
// 21-24, transition length 26-28 (blank for a cut), source in 30-40, source out 42-52, record
// in 54-64, record out 66-76; every other column is a space.
constexpr std::size_t kReelWidth = 8;
constexpr std::int64_t kMaxEvents = 999;
constexpr std::size_t kTitleWidth = 70;

// Free text in a header or comment line: printable ASCII as it is, one "_" for each other
// character (a whole UTF-8 sequence counts as one), so no byte can break a line or the format.
std::string asciiText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7F) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        out.push_back('_');
        if (b >= 0xC0) {
            while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) ++i;
        }
    }
    return out;
}

}  // namespace

std::string edlReelName(const std::filesystem::path& videoPath) {
    std::string reel;
    for (const char ch : videoPath.stem().string()) {
        if (reel.size() == kReelWidth) break;
        if (ch >= 'a' && ch <= 'z') {
            reel.push_back(static_cast<char>(ch - 'a' + 'A'));
        } else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_') {
            reel.push_back(ch);
        }
    }
    return reel.empty() ? "AX" : reel;
}

Result<std::string> cutListEdl(const ExportInput& input) {
    auto timing = CutListTiming::make(input);
    if (!timing) return timing.error();
    const CutListTiming& t = *timing;
    if (static_cast<std::int64_t>(t.shots().size()) > kMaxEvents) {
        return Error{ErrorKind::OutOfRange, std::to_string(t.shots().size()) +
                                                " shots do not fit an edit decision list, which numbers 999 events"};
    }

    std::string title = asciiText(input.markerFileName).substr(0, kTitleWidth);
    if (title.empty()) title = "UNTITLED";
    const std::string reel = edlReelName(input.videoPath);
    const std::string clipName = asciiText(input.videoPath.filename().string());

    std::string out = "TITLE: " + title + "\r\n";
    out += t.dropFrame() ? "FCM: DROP FRAME\r\n" : "FCM: NON-DROP FRAME\r\n";
    out += "\r\n";
    std::int64_t event = 0;
    std::size_t spotted = 0;  // the next marker to look at for the spotted ones
    for (const Shot& shot : t.shots()) {
        char line[128];
        ++event;
        if (shot.blend > 0) {
            // A dissolve (a fade is one to or from the picture the file holds): the outgoing
            // source held for no time, then the incoming one over the transition's length.
            std::snprintf(line, sizeof line, "%03lld  %-8s V     C        %s %s %s %s\r\n", static_cast<long long>(event),
                          reel.c_str(), t.videoText(shot.in).c_str(), t.videoText(shot.in).c_str(),
                          t.sessionText(shot.in).c_str(), t.sessionText(shot.in).c_str());
            out += line;
            std::snprintf(line, sizeof line, "%03lld  %-8s V     D    %03lld %s %s %s %s\r\n", static_cast<long long>(event),
                          reel.c_str(), static_cast<long long>(std::min<std::int64_t>(shot.blend, 999)), t.videoText(shot.in).c_str(),
                          t.videoText(shot.out).c_str(), t.sessionText(shot.in).c_str(), t.sessionText(shot.out).c_str());
        } else {
            std::snprintf(line, sizeof line, "%03lld  %-8s V     C        %s %s %s %s\r\n", static_cast<long long>(event),
                          reel.c_str(), t.videoText(shot.in).c_str(), t.videoText(shot.out).c_str(),
                          t.sessionText(shot.in).c_str(), t.sessionText(shot.out).c_str());
        }
        out += line;
        out += "* FROM CLIP NAME: " + clipName + "\r\n";
        if (shot.blend > 0) out += "* " + transitionMarkerName(shot.join, shot.blend) + "\r\n";
        // The hits and cue points inside the shot, as locators on the record clock.
        for (; spotted < input.markers.size(); ++spotted) {
            const ExportMarker& m = input.markers[spotted];
            if (&shot != &t.shots().back() && m.videoFrame >= shot.out) break;
            if (!isSpotted(m.kind)) continue;
            const char* colour = m.kind == MarkerKind::hit ? "YELLOW" : "GREEN";
            out += "* LOC: " + t.sessionText(m.videoFrame) + " " + colour + " " + asciiText(m.name.value_or("")) + "\r\n";
            if (m.kind == MarkerKind::cueIn && m.frames > 0) {
                out += "* CUE OUT: " + t.sessionText(m.videoFrame + m.frames) + " LENGTH " + std::to_string(m.frames) + "\r\n";
            }
            if (m.kind == MarkerKind::cueIn && !m.notes.empty()) out += "* NOTES: " + asciiText(m.notes) + "\r\n";
        }
    }
    return out;
}

}  // namespace kestrin
