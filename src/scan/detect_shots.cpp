#include "scan/detect_shots.h"

#include <algorithm>

#include "scan/scan_extent.h"

namespace kestrin {
namespace {

constexpr std::int64_t kReserveFrames = 1 << 20;

}  // namespace

std::vector<Cut> shotCuts(const ScanSignal& signal, std::int32_t threshold) {
    ShotSettings settings;
    settings.threshold = threshold;
    settings.minShotFrames = signal.minShotFrames;
    std::vector<Cut> cuts;
    for (std::int64_t i : decideShotCuts(signal.shots, settings)) {
        const auto at = static_cast<std::size_t>(i);
        cuts.push_back({i, at < signal.times.size() ? signal.times[at] : 0});
    }
    return cuts;
}

std::vector<ShotSuppression> shotSuppressions(const ScanSignal& signal, std::int32_t threshold) {
    ShotSettings settings;
    settings.threshold = threshold;
    settings.minShotFrames = signal.minShotFrames;
    return decideShots(signal.shots, settings).suppressed;
}

std::vector<Transition> shotTransitions(const ScanSignal& signal, const std::vector<Cut>& cuts) {
    std::vector<std::int64_t> frames;
    for (const Cut& c : cuts) frames.push_back(c.frame);
    return findTransitions(signal.shots, frames);
}

ScanResult detectShots(const ScanJob& job, ScanProgress& progress, const StopFlag& stop) {
    ScanResult result;
    result.signal.minShotFrames = job.minShotFrames;
    result.expected = expectedFrames(job, ScanReach::FromStart);
    auto reader = openAtScanStart(job);
    if (!reader) {
        result.end = ScanEnd::Failed;
        result.failure = reader.error();
        return result;
    }
    const auto reserve = static_cast<std::size_t>(std::clamp<std::int64_t>(job.distanceToBeScanned, 0, kReserveFrames));
    result.signal.times.reserve(reserve);
    result.signal.shots.reserve(reserve);

    ShotScorer scorer(job.ignore);
    std::optional<std::int64_t> lastTime;
    while (result.examined < job.distanceToBeScanned) {
        const VideoFrame* frame = (*reader)->next();
        if (!frame || pastTheVideo(job, (*reader)->lastFrameTime().value)) {
            // The end of the video, or the file gave out before it.
            result.endedEarly = endedBeforeExpected(job, ScanReach::FromStart, lastTime);
            if (!result.endedEarly) progress.progress(100.0);
            break;
        }
        result.signal.shots.push_back(scorer.add(*frame));
        lastTime = (*reader)->lastFrameTime().value;
        result.signal.times.push_back(*lastTime);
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
