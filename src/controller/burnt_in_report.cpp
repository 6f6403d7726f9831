/*
 * Puts what was read from a video's burnt-in timecode window into a start label, a console line, a
 * warning and a region to ignore. The label and the line both rest on burntInStartOf, and the
 * warning takes its burnt-in label from burntInVideoStart, so a start that is not trustworthy is
 * never compared with the other timecodes.
 */
#include "controller/burnt_in_report.h"

#include <cstdio>
#include <vector>

#include "controller/messages.h"
#include "export/cut_list_timing.h"

namespace kestrin {

std::optional<BurntInStart> burntInStartOf(const ChosenVideo& video) {
    if (!video.burntIn) return std::nullopt;
    return agreedStart(video.burntIn->readings, FrameRateTable[video.burntIn->rateRow]);
}

std::optional<std::string> burntInVideoStart(const ChosenVideo& video) {
    const auto start = burntInStartOf(video);
    if (!start || !trustworthy(*start)) return std::nullopt;
    // Reading burntIn is in order here, because a start exists only when the video has a window.
    return labelText(start->first.label, FrameRateTable[video.burntIn->rateRow].dropFrameFlag == 1);
}

std::string burntInLine(const ChosenVideo& video) {
    const auto start = burntInStartOf(video);
    if (!start) return {};
    const std::string label = labelText(start->first.label, FrameRateTable[video.burntIn->rateRow].dropFrameFlag == 1);
    char line[300];
    // An untrustworthy start still gets a line, but with the pattern for unsure readings.
    std::snprintf(line, sizeof line, trustworthy(*start) ? msg::kBurntInTimecode : msg::kBurntInUnsure, label.c_str(),
                  0LL, start->agreeing, start->frames);
    return line;
}

std::string timecodeDisagreement(const ChosenVideo& video, const std::optional<std::string>& videoStart) {
    struct Named {
        const char* pattern;
        std::string label;
    };
    std::vector<Named> named;
    if (video.probe.timecode) named.push_back({msg::kTimecodeInFile, video.probe.timecode->label});
    if (const auto burnt = burntInVideoStart(video)) named.push_back({msg::kTimecodeBurntIn, *burnt});
    if (videoStart) named.push_back({msg::kTimecodeVideoStart, *videoStart});
    // ";" and ":" before the frames name the same frame: drop-frame or not is the rate's to say.
    auto frames = [](std::string label) {
        // Used for comparing only: 01:00:00;00 and 01:00:00:00 count as equal, while the warning
        // shows each label as it was given.
        for (char& c : label) c = c == ';' ? ':' : c;
        return label;
    };
    bool differ = false;
    // Comparing each label with the first is enough to find any difference. With no labels the
    // loop does not run, so front() is not called on an empty list.
    for (const Named& n : named) differ = differ || frames(n.label) != frames(named.front().label);
    if (!differ) return {};
    std::string parts;
    char part[80];
    for (std::size_t i = 0; i < named.size(); ++i) {
        std::snprintf(part, sizeof part, named[i].pattern, named[i].label.c_str());
        parts += (i ? "," : "") + std::string(part);
    }
    char line[300];
    std::snprintf(line, sizeof line, msg::kTimecodesDisagree, parts.c_str());
    return line;
}

IgnoreRegion ignoreRegionOf(const BurntInWindow& window) {
    const PictureRegion& r = window.region;
    // From fractions of the picture to percent: 0.25 becomes 25.
    return IgnoreRegion{r.x * 100, r.y * 100, r.w * 100, r.h * 100};
}

}  // namespace kestrin
