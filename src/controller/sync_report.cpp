/*
 * Reports on the console what a finished scan found out about sync: repeated and dropped pictures,
 * irregular burnt-in labels, and the place of the 2-pop. Both reports build a CutListTiming from
 * the job without cuts, since they use it just as a session clock, and print nothing when it
 * cannot be made. Places from the scan go through timecodeFrameOf before the clock turns them into
 * session labels. Regular patterns are folded into one line with their cadence.
 */
#include "controller/sync_report.h"

#include <cstdio>
#include <string>

#include "controller/export_report.h"
#include "controller/frame_mapping.h"
#include "controller/messages.h"
#include "export/cut_list_timing.h"
#include "scan/repeated_frames.h"
#include "timecode/drop_frame.h"

namespace kestrin {
namespace {

const char* ordinalSuffix(long long n) {
    // The teens come first because their last digit would mislead: 11 and 112 take "th", while 21
    // takes "st".
    if (n % 100 >= 11 && n % 100 <= 13) return "th";
    switch (n % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

// Frames from 00:00:00:00 to a label at the rate.
std::int64_t countOf(const Timecode& label, const rateStructure& rate) {
    if (rate.dropFrameFlag == 1) return dropframe::labelNumber(label);
    // Without drop-frame the labels run without gaps: 00:01:00:05 at 25 frames a second is 60 * 25
    // + 5 = 1505.
    return ((static_cast<std::int64_t>(label.hour()) * 60 + label.minute()) * 60 + label.second()) * rate.fps +
           label.frame();
}

// The whole minute nearest to a label: its first label (at drop-frame, minutes that skip
// their first two labels start on the third).
Timecode nearestMinute(const Timecode& label, const rateStructure& rate) {
    std::int32_t hour = label.hour(), minute = label.minute();
    // The seconds alone decide, and the minute is raised just when they reach 30: 00:59:30:00
    // becomes 01:00:00:00, 00:59:29:24 becomes 00:59:00:00.
    if (label.second() >= 30 && ++minute == 60) {
        minute = 0;
        ++hour;
    }
    Timecode start(hour, minute, 0, 0);
    if (rate.dropFrameFlag == 1 && dropframe::isSkippedLabel(start)) start.setFrame(2);
    return start;
}

}  // namespace

void appendPictureRepeats(const Job& job, const ScanResult& result, StatusText& status) {
    const PictureRepeats& repeats = result.repeats;
    if (repeats.repeated.empty() && repeats.dropped.empty() && repeats.labelJumps.empty() && !repeats.labelsUnreadFrom) return;
    const auto clock = CutListTiming::make(exportInputOf(job, {}));
    if (!clock) return;
    auto label = [&](const Cut& at) { return clock->sessionText(timecodeFrameOf(job, at)); };
    // One buffer serves each message in turn; snprintf cuts a longer text at 299 characters, and
    // append has to come before the next use.
    char line[300];
    for (const RepeatPattern& p : repeatPatterns(repeats.repeated)) {
        const RepeatedLabel* shown = nullptr;
        // Looks for a label shown twice on the pattern's first frame; if several match, the last
        // one stays. The pointer leads into `result`, so nothing is copied.
        for (const RepeatedLabel& l : repeats.labelsShownTwice) shown = l.frame == p.first.frame ? &l : shown;
        // A pattern with `every` at 0 is a single repeat and is told without a cadence.
        if (p.every == 0) {
            if (shown) {
                std::snprintf(line, sizeof line, msg::kPictureRepeatsFrameLabel, label(p.first).c_str(), shown->label.c_str());
            } else {
                std::snprintf(line, sizeof line, msg::kPictureRepeatsFrame, label(p.first).c_str());
            }
        } else {
            const auto every = static_cast<long long>(p.every);
            if (shown) {
                // The plural "s" belongs to every - 1: a cadence of 5 passes 5, "th" and 4 with
                // "s", a cadence of 2 passes 1 without it. Values are widened to long long to
                // match the format's arguments.
                std::snprintf(line, sizeof line, msg::kPictureRepeatCadenceLabel, every, ordinalSuffix(every),
                              label(p.first).c_str(), label(p.last).c_str(), static_cast<long long>(p.times), every - 1,
                              every == 2 ? "" : "s", every, shown->label.c_str());
            } else {
                std::snprintf(line, sizeof line, msg::kPictureRepeatCadence, every, ordinalSuffix(every),
                              label(p.first).c_str(), label(p.last).c_str(), static_cast<long long>(p.times), every - 1,
                              every == 2 ? "" : "s", every);
            }
        }
        status.append(line);
    }
    for (const DroppedFrames& d : repeats.dropped) {
        const auto missing = static_cast<long long>(d.missing);
        std::snprintf(line, sizeof line, msg::kPictureDropsFrames, missing, missing == 1 ? "" : "s",
                      label(d.at).c_str());
        status.append(line);
    }
    const std::vector<LabelJump>& jumps = repeats.labelJumps;
    for (std::size_t k = 0; k < jumps.size(); ++k) {
        const LabelJump& j = jumps[k];
        // Three or more of one step at one distance: a pattern, told once with its cadence.
        std::size_t end = k + 1;
        // The distance to the next jump is the cadence to test, and the run grows while step and
        // distance stay the same. Jumps of step 2 at frames 10, 15, 20 and 26 give 5 and a run of
        // three; 26 starts afresh. The last jump has no next one and gets 0.
        const std::int64_t every = end < jumps.size() ? jumps[end].at.frame - j.at.frame : 0;
        while (end < jumps.size() && jumps[end].step == j.step && jumps[end].at.frame - jumps[end - 1].at.frame == every) ++end;
        // Other steps have no cadence message, so even a regular run of them is told jump by jump.
        if (end - k >= 3 && (j.step == 0 || j.step == 2)) {
            const auto e = static_cast<long long>(every);
            // Over e frames, e - 1 ordinary steps and one odd step move the label on by e - 1 when
            // the odd step is 0, and by e + 1 when it is 2. At a cadence of 5 that is 4 or 6.
            std::snprintf(line, sizeof line, j.step == 0 ? msg::kBurntInLabelAgainCadence : msg::kBurntInLabelSkipCadence, e,
                          ordinalSuffix(e), label(j.at).c_str(), label(jumps[end - 1].at).c_str(),
                          static_cast<long long>(end - k), j.step == 0 ? e - 1 : e + 1,
                          j.step == 0 && e == 2 ? "" : "s", e);
            status.append(line);
            // The loop's own ++k then lands on the first jump after the run.
            k = end - 1;
            continue;
        }
        if (j.step == 0) {
            std::snprintf(line, sizeof line, msg::kBurntInLabelShownAgain, j.label.c_str(), label(j.at).c_str());
        } else if (j.step > 1) {
            // A step of 1 leaves nothing out, so a step of 3 means 2 labels skipped.
            const auto dropped = static_cast<long long>(j.step - 1);
            std::snprintf(line, sizeof line, msg::kBurntInLabelSkips, j.before.c_str(), j.label.c_str(),
                          label(j.at).c_str(), dropped, dropped == 1 ? "" : "s");
        } else {
            std::snprintf(line, sizeof line, msg::kBurntInLabelGoesBack, j.before.c_str(), j.label.c_str(),
                          label(j.at).c_str());
        }
        status.append(line);
    }
    if (repeats.labelsUnreadFrom) {
        std::snprintf(line, sizeof line, msg::kBurntInLabelsNotRead, label(*repeats.labelsUnreadFrom).c_str(),
                      static_cast<long long>(repeats.labelPlacesRead));
        status.append(line);
    }
}

void appendTwoPop(const Job& job, const ScanResult& result, StatusText& status) {
    if (!result.twoPop) return;
    const auto clock = CutListTiming::make(exportInputOf(job, {}));
    if (!clock) return;
    const rateStructure& rate = clock->rate();
    const std::int64_t frame = result.twoPop->frame;
    // The pop's frame is counted from the start of the video, a Cut's from the scan start, hence
    // the subtraction; it goes negative for a pop before the scan. The time stays counted from the
    // video start.
    const Cut at{frame - job.scan.distanceFromVideoToStart, frame * job.scan.video.codecFrameFactor};
    const std::int64_t count = clock->sessionCount(timecodeFrameOf(job, at));
    const std::int64_t twoSeconds = 2 * static_cast<std::int64_t>(rate.fps);
    // The action is sought two seconds after the pop, not at the pop itself, so a pop that is a
    // little off still finds its minute.
    const Timecode action = nearestMinute(clock->labelOfCount(count + twoSeconds), rate);
    // Compared as frame counts, so labels skipped at drop-frame do not distort the result. At 25
    // frames a second with action at 01:00:00:00 (90000), the pop belongs at 89950; one at 89953
    // gives 3, late, and a negative result is early.
    const long long off = count - (countOf(action, rate) - twoSeconds);
    const std::string popText = labelText(clock->labelOfCount(count), clock->dropFrame());
    const std::string actionText = labelText(action, clock->dropFrame());
    char line[300];
    if (off == 0) {
        std::snprintf(line, sizeof line, msg::kTwoPopInSync, popText.c_str(), actionText.c_str());
    } else {
        const long long frames = off < 0 ? -off : off;
        std::snprintf(line, sizeof line, msg::kTwoPopOutOfSync, popText.c_str(), actionText.c_str(), frames,
                      frames == 1 ? "" : "s", off < 0 ? "early" : "late");
    }
    status.append(line);
}

}  // namespace kestrin
