#include "controller/repeat_labels.h"

#include "export/cut_list_timing.h"
#include "scan/frame_reader.h"

namespace kestrin {

void readLabelsAtRepeats(const ScanJob& job, const BurntInWindow& window, ScanResult& result, std::size_t most) {
    const auto grid = gridOf(job.video);
    if (!grid || result.repeats.repeated.empty()) return;
    auto ocr = TimecodeOcr::open();
    if (!ocr) return;
    const bool dropFrame = FrameRateTable[window.rateRow].dropFrameFlag == 1;
    std::size_t read = 0;
    for (const Cut& at : result.repeats.repeated) {
        if (read++ == most) break;
        const std::int64_t before = at.time - job.video.codecFrameFactor;
        if (before < 0) continue;
        auto reader = FrameReader::open(job.videoFile, MediaTime{before, job.video.timeScale}, *grid);
        if (!reader) continue;
        const VideoFrame* frame = (*reader)->next();
        if (!frame) continue;
        const auto first = ocr->read(*frame, window.region, window.lastDigit, window.levels);
        if (!first || !(frame = (*reader)->next())) continue;
        const auto second = ocr->read(*frame, window.region, window.lastDigit, window.levels);
        if (second && first->label.sameLabel(second->label)) {
            result.repeats.labelsShownTwice.push_back({at.frame, labelText(first->label, dropFrame)});
        }
    }
}

}  // namespace kestrin
