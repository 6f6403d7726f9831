#include "scan/detect_shots.h"

#include "scan/repeated_frames.h"
#include "scan/scan_driver.h"

namespace kestrin {
namespace {

// The shot scorer over the driver's frames; the cuts are decided once the stretch is read.
class ShotConsumer : public FrameConsumer {
public:
    explicit ShotConsumer(const IgnoreRegion& ignore) : scorer_(ignore) {}

    void reserve(std::size_t frames) override {
        signal.times.reserve(frames);
        signal.shots.reserve(frames);
    }

    Status take(const VideoFrame& frame, std::int64_t, std::int64_t time) override {
        signal.shots.push_back(scorer_.add(frame));
        signal.times.push_back(time);
        return {};
    }

    ScanSignal signal;  // times and shots

private:
    ShotScorer scorer_;
};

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
    ShotConsumer scorer(job.ignore);
    FrameDifferences differences;
    FrameConsumer* consumers[] = {&scorer, &differences};
    ScanResult result = driveScan(job, consumers, progress, stop);
    result.signal = std::move(scorer.signal);
    result.signal.minShotFrames = job.minShotFrames;
    if (result.end == ScanEnd::Finished) findPictureRepeats(differences, result);
    if (result.end != ScanEnd::Finished) return result;
    result.cuts = shotCuts(result.signal, job.sensitivity);
    if (!result.cuts.empty()) progress.cutCount(static_cast<std::int32_t>(result.cuts.size()));
    return result;
}

}  // namespace kestrin
