/*
 * Splits a frame count into minutes, seconds and frames, by plain division or, for drop-frame
 * counts within the countable labels, through distanceToTC; negative counts read as zero.
 */
#include "timecode/duration_text.h"

#include <cstdio>

#include "timecode/drop_frame.h"
#include "timecode/tc_distance.h"

namespace kestrin {

std::string durationText(std::int64_t frames, const rateStructure& rate) {
    if (frames < 0) frames = 0;
    std::int64_t minutes = 0, seconds = 0, rest = 0;
    if (rate.dropFrameFlag == 0 || frames >= dropframe::kCountableLabels) {
        // Past the drop-frame labels' day the nominal count is the nearest there is.
        const std::int64_t fps = rate.fps;
        minutes = frames / (fps * 60);
        seconds = frames / fps % 60;
        rest = frames % fps;
    } else {
        // Counts that would overflow took the branch above, so no message is appended here. At
        // drop-frame, 1800 frames give the label 00:01:00:02, hence "1:00:02".
        StatusText unused;
        const Timecode label = distanceToTC(frames, rate, unused);
        minutes = std::int64_t{label.hour()} * 60 + label.minute();
        seconds = label.second();
        rest = label.frame();
    }
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(minutes),
                  static_cast<long long>(seconds), static_cast<long long>(rest));
    return text;
}

}  // namespace kestrin
