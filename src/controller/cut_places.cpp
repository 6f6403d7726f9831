#include "controller/cut_places.h"

#include "controller/frame_mapping.h"
#include "export/cut_list_timing.h"
#include "timecode/tc_distance.h"

namespace kestrin {

std::vector<CutPlace> cutPlaces(const Job& job, const std::vector<Cut>& cuts) {
    const FrameRate& rate = FrameRateTable[job.rateRow];
    // The job's labels passed the run request, so the video start has its distance. A cut past
    // the last drop-frame label has no label of its own and shows 00:00:00:00.
    const std::int64_t videoStart = frameDistance(Timecode(), job.videoStart, rate).value_or(0);
    const double timeScale = job.scan.video.timeScale > 0 ? job.scan.video.timeScale : 1.0;
    std::vector<CutPlace> out;
    out.reserve(cuts.size());
    for (const Cut& cut : cuts) {
        // The label is the marker's: on the timecode's frames, which are the video's own only
        // when its frames are counted.
        const Timecode label = labelOfCount(videoStart + timecodeFrameOf(job, cut), rate).value_or(Timecode());
        out.push_back({job.scan.distanceFromVideoToStart + cut.frame, labelText(label, rate.dropFrameFlag == 1),
                       static_cast<double>(cut.time) / timeScale});
    }
    return out;
}

}  // namespace kestrin
