#include "scan/detect_shots.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "scan/repeated_frames.h"
#include "scan/scan_driver.h"

namespace kestrin {
namespace {

// The shot scorer over the driver's frames; the cuts are decided once the stretch is read. The
// decoding thread only reduces each picture to the grid; a thread of the consumer's own scores
// the pictures in order meanwhile, so that scoring does not hold up the decoder.
class ShotConsumer : public FrameConsumer {
public:
    explicit ShotConsumer(const IgnoreRegion& ignore) : sampler_(ignore), scorer_(ignore), worker_([this] { work(); }) {}
    ~ShotConsumer() override { finish(); }
    ShotConsumer(const ShotConsumer&) = delete;
    ShotConsumer& operator=(const ShotConsumer&) = delete;

    void reserve(std::size_t frames) override {
        signal.times.reserve(frames);
        std::lock_guard lock(mutex_);
        signal.shots.reserve(frames);
    }

    Status take(const VideoFrame& frame, std::int64_t, std::int64_t time) override {
        std::unique_lock lock(mutex_);
        // The decoder waits once the scorer is a ring behind.
        roomy_.wait(lock, [&] { return taken_ - scored_ < kRing; });
        ShotScorer::Sampled& into = ring_[static_cast<std::size_t>(taken_ % kRing)];
        lock.unlock();
        sampler_.sample(frame, into);
        signal.times.push_back(time);
        lock.lock();
        ++taken_;
        ready_.notify_one();
        return {};
    }

    // Waits for the pictures taken to be scored; signal.shots holds them all after it.
    void finish() {
        {
            std::lock_guard lock(mutex_);
            if (done_) return;
            done_ = true;
        }
        ready_.notify_one();
        worker_.join();
    }

    ScanSignal signal;  // times and shots

private:
    static constexpr std::int64_t kRing = 16;

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            ready_.wait(lock, [&] { return scored_ < taken_ || done_; });
            if (scored_ == taken_) return;
            const ShotScorer::Sampled& next = ring_[static_cast<std::size_t>(scored_ % kRing)];
            lock.unlock();
            const ShotSignal s = scorer_.score(next);
            lock.lock();
            signal.shots.push_back(s);
            ++scored_;
            roomy_.notify_one();
        }
    }

    ShotScorer sampler_, scorer_;
    std::array<ShotScorer::Sampled, kRing> ring_{};
    std::mutex mutex_;
    std::condition_variable ready_, roomy_;
    std::int64_t taken_ = 0, scored_ = 0;  // under mutex_
    bool done_ = false;
    std::thread worker_;  // last: it starts on a whole consumer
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
    scorer.finish();
    result.signal = std::move(scorer.signal);
    result.signal.minShotFrames = job.minShotFrames;
    if (result.end == ScanEnd::Finished) findPictureRepeats(differences, result);
    if (result.end != ScanEnd::Finished) return result;
    result.cuts = shotCuts(result.signal, job.sensitivity);
    if (!result.cuts.empty()) progress.cutCount(static_cast<std::int32_t>(result.cuts.size()));
    return result;
}

}  // namespace kestrin
