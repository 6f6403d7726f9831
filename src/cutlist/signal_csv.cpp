/*
 * Builds a header and one record per scanned frame in a single string. CutListTiming labels frames
 * counted from the video start, while the cut list looks up values, ticks and times by offset from
 * the scan start, so the loop carries both numbers. The mode chooses the columns twice, in the
 * header and in each record, and the two switches must stay in step.
 */
#include "cutlist/signal_csv.h"

#include <cinttypes>
#include <cstdio>
#include <unordered_set>

#include "export/cut_list_timing.h"

namespace kestrin {
namespace {

std::string valueText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    return buf;
}

std::string secondsText(std::int64_t time, std::int32_t timeScale) {
    char buf[48];
    // A time scale of zero or less gives 0.000000 instead of a division by zero; time 1001 at
    // scale 30000 gives 0.033367.
    std::snprintf(buf, sizeof buf, "%.6f", timeScale > 0 ? static_cast<double>(time) / timeScale : 0.0);
    return buf;
}

}  // namespace

Result<std::string> signalCsv(const CutList& cuts, const ExportInput& placing) {
    // The label limit is checked only up to placing.scanEnd, so the cut list's stretch has to end
    // there or earlier.
    auto timing = CutListTiming::make(placing);
    if (!timing) return timing.error();
    const CutListTiming& t = *timing;

    std::string out = "Video frame,Video timecode,Session timecode,Seconds from video start,";
    switch (cuts.mode()) {
        case ScanMode::CompareFrames: out += "Red,Green,Blue,Largest change"; break;
        case ScanMode::DetectShots: out += "Cut strength"; break;
        case ScanMode::SeekKeyFrames: out += "Key frame"; break;
    }
    out += ",Cut\r\n";

    // Holds offsets from the scan start: with firstFrame 100, an entry at 5 marks the record of
    // video frame 105.
    std::unordered_set<std::int64_t> ticked;
    for (const auto& e : cuts.entries()) {
        if (e.ticked) ticked.insert(e.frame);
    }
    const std::unordered_set<std::int64_t> keyFrames(cuts.keyFrames().begin(), cuts.keyFrames().end());
    const ScanSignal& signal = cuts.signal();
    for (std::int64_t i = 0; i < cuts.frameCount(); ++i) {
        const std::int64_t frame = cuts.firstFrame() + i;
        out += std::to_string(frame) + ',' + t.videoText(frame) + ',' + t.sessionText(frame) + ',' +
               secondsText(cuts.timeOf(i), cuts.timing().timeScale) + ',';
        const auto at = static_cast<std::size_t>(i);
        switch (cuts.mode()) {
            case ScanMode::CompareFrames:
                if (at < signal.averages.size()) {
                    const auto& a = signal.averages[at];
                    out += std::to_string(a[0]) + ',' + std::to_string(a[1]) + ',' + std::to_string(a[2]) + ',';
                } else {
                    // Three empty fields keep the largest change in its own column when a frame
                    // has no averages.
                    out += ",,,";
                }
                out += at < cuts.values().size() ? valueText(cuts.values()[at]) : std::string();
                break;
            case ScanMode::DetectShots:
                out += at < cuts.values().size() ? valueText(cuts.values()[at]) : std::string();
                break;
            case ScanMode::SeekKeyFrames: out += keyFrames.count(i) ? '1' : '0'; break;
        }
        out += ticked.count(i) ? ",1\r\n" : ",0\r\n";
    }
    return out;
}

}  // namespace kestrin
