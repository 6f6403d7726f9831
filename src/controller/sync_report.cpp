#include "controller/sync_report.h"

#include <cstdio>
#include <string>

#include "controller/export_report.h"
#include "controller/frame_mapping.h"
#include "controller/messages.h"
#include "export/cut_list_timing.h"
#include "scan/repeated_frames.h"

namespace kestrin {
namespace {

const char* ordinalSuffix(long long n) {
    if (n % 100 >= 11 && n % 100 <= 13) return "th";
    switch (n % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

}  // namespace

void appendPictureRepeats(const Job& job, const ScanResult& result, StatusText& status) {
    const PictureRepeats& repeats = result.repeats;
    if (repeats.repeated.empty() && repeats.dropped.empty()) return;
    const auto clock = CutListTiming::make(exportInputOf(job, {}));
    if (!clock) return;
    auto label = [&](const Cut& at) { return clock->sessionText(timecodeFrameOf(job, at)); };
    char line[300];
    for (const RepeatPattern& p : repeatPatterns(repeats.repeated)) {
        if (p.every == 0) {
            std::snprintf(line, sizeof line, msg::kPictureRepeatsFrame, label(p.first).c_str());
        } else {
            const auto every = static_cast<long long>(p.every);
            std::snprintf(line, sizeof line, msg::kPictureRepeatCadence, every, ordinalSuffix(every),
                          label(p.first).c_str(), label(p.last).c_str(), static_cast<long long>(p.times), every - 1,
                          every);
        }
        status.append(line);
    }
    for (const DroppedFrames& d : repeats.dropped) {
        const auto missing = static_cast<long long>(d.missing);
        std::snprintf(line, sizeof line, msg::kPictureDropsFrames, missing, missing == 1 ? "" : "s",
                      label(d.at).c_str());
        status.append(line);
    }
}

}  // namespace kestrin
