#include "scan/detect_shots.h"

#include <algorithm>

#include "scan/frame_reader.h"
#include "scan/saturating.h"

namespace kestrin {
namespace {

constexpr std::int64_t kReserveFrames = 1 << 20;

}  // namespace

std::vector<Cut> shotCuts(const ScanSignal& signal, std::int32_t threshold) {
    ShotSettings settings;
    settings.threshold = threshold;
    std::vector<Cut> cuts;
    for (std::int64_t i : decideShotCuts(signal.shots, settings)) {
        const auto at = static_cast<std::size_t>(i);
        cuts.push_back({i, at < signal.times.size() ? signal.times[at] : 0});
    }
    return cuts;
}

ScanResult detectShots(const ScanJob& job, ScanProgress& progress, const StopFlag& stop) {
    ScanResult result;
    const MediaTime start{saturatingMul(job.video.codecFrameFactor, job.distanceFromVideoToStart), job.video.timeScale};
    auto reader = FrameReader::open(job.videoFile, start);
    if (!reader) {
        result.end = ScanEnd::Failed;
        result.failure = reader.error();
        return result;
    }
    const auto reserve = static_cast<std::size_t>(std::clamp<std::int64_t>(job.distanceToBeScanned, 0, kReserveFrames));
    result.signal.times.reserve(reserve);
    result.signal.shots.reserve(reserve);

    ShotScorer scorer(job.ignore);
    while (result.examined < job.distanceToBeScanned) {
        const VideoFrame* frame = (*reader)->next();
        if (!frame) {
            progress.progress(100.0);
            break;
        }
        result.signal.shots.push_back(scorer.add(*frame));
        result.signal.times.push_back((*reader)->lastFrameTime().value);
        ++result.examined;
        if (stop.load()) {
            result.end = ScanEnd::Aborted;
            return result;
        }
        progress.progress(static_cast<double>(result.examined) / static_cast<double>(job.distanceToBeScanned) * 100.0);
    }
    result.cuts = shotCuts(result.signal, job.sensitivity);
    if (!result.cuts.empty()) progress.cutCount(static_cast<std::int32_t>(result.cuts.size()));
    return result;
}

}  // namespace kestrin
