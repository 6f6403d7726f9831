#include "scan/detect_shots.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "scan/repeated_frames.h"
#include "scan/scan_driver.h"

namespace kestrin {
namespace {

// The shot scorer over the driver's frames; the cuts are decided once the stretch is read. The
// decoding thread only reduces each picture to the grid; threads of the consumer's own score the
// pictures meanwhile, a stretch of kStretch frames each, so that scoring neither holds up the
// decoder nor waits on one core. A stretch starts with the kKept - 1 pictures before it, scored
// again and left out, so each frame is scored against the same pictures as in one pass.
class ShotConsumer : public FrameConsumer {
public:
    explicit ShotConsumer(const IgnoreRegion& ignore) : ignore_(ignore), sampler_(ignore) {
        const unsigned cores = std::thread::hardware_concurrency();
        const unsigned workers = std::clamp(cores / 2, 1u, 4u);
        for (unsigned k = 0; k < workers; ++k) workers_.emplace_back([this] { work(); });
        current_ = fresh();
    }
    ~ShotConsumer() override { finish(); }
    ShotConsumer(const ShotConsumer&) = delete;
    ShotConsumer& operator=(const ShotConsumer&) = delete;

    void reserve(std::size_t frames) override {
        signal.times.reserve(frames);
        signal.shots.reserve(frames);
    }

    Status take(const VideoFrame& frame, std::int64_t, std::int64_t time) override {
        current_->frames.emplace_back();
        sampler_.sample(frame, current_->frames.back());
        signal.times.push_back(time);
        if (static_cast<std::int64_t>(current_->frames.size()) - current_->preroll == kStretch) hand();
        return {};
    }

    // Waits for the pictures taken to be scored; signal.shots holds them all after it.
    void finish() {
        if (finished_) return;
        finished_ = true;
        if (static_cast<std::int64_t>(current_->frames.size()) > current_->preroll) hand();
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : workers_) t.join();
        for (const auto& stretch : stretches_) collect(*stretch);
        stretches_.clear();
    }

    ScanSignal signal;  // times and shots

private:
    static constexpr std::int64_t kStretch = 64, kKept = 5;
    struct Stretch {
        std::vector<ShotScorer::Sampled> frames;  // the pictures before it, then its own
        std::int64_t preroll = 0;
        std::vector<ShotSignal> shots;  // of its own pictures, once scored
        bool claimed = false, scored = false;
    };

    // A stretch with room for its pictures: they are large, and a vector grown a picture at a
    // time would copy them over and over.
    static std::unique_ptr<Stretch> fresh() {
        auto stretch = std::make_unique<Stretch>();
        stretch->frames.reserve(static_cast<std::size_t>(kStretch + kKept - 1));
        return stretch;
    }

    // Queues the stretch being filled and starts the next with the pictures that end it.
    void hand() {
        auto next = fresh();
        const std::size_t n = current_->frames.size(), keep = std::min<std::size_t>(n, kKept - 1);
        next->frames.assign(current_->frames.end() - static_cast<std::ptrdiff_t>(keep), current_->frames.end());
        next->preroll = static_cast<std::int64_t>(keep);
        std::unique_lock lock(mutex_);
        // The decoder waits once every scorer has two stretches ahead of it.
        roomy_.wait(lock, [&] {
            while (!stretches_.empty() && stretches_.front()->scored) collect(*stretches_.front()), stretches_.pop_front();
            return stretches_.size() < 2 * workers_.size();
        });
        stretches_.push_back(std::move(current_));
        current_ = std::move(next);
        lock.unlock();
        ready_.notify_one();
    }

    // Under mutex_, or once the workers are gone.
    void collect(const Stretch& stretch) { signal.shots.insert(signal.shots.end(), stretch.shots.begin(), stretch.shots.end()); }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            Stretch* stretch = nullptr;
            ready_.wait(lock, [&] {
                for (const auto& s : stretches_) {
                    if (!s->claimed) {
                        stretch = s.get();
                        return true;
                    }
                }
                return done_;
            });
            if (!stretch) return;
            stretch->claimed = true;
            lock.unlock();
            ShotScorer scorer(ignore_);
            for (std::int64_t i = 0; i < static_cast<std::int64_t>(stretch->frames.size()); ++i) {
                const ShotSignal s = scorer.score(stretch->frames[static_cast<std::size_t>(i)]);
                if (i >= stretch->preroll) stretch->shots.push_back(s);
            }
            stretch->frames.clear();
            stretch->frames.shrink_to_fit();
            lock.lock();
            stretch->scored = true;
            roomy_.notify_one();
        }
    }

    IgnoreRegion ignore_;
    ShotScorer sampler_;
    std::unique_ptr<Stretch> current_;  // being filled by the decoding thread
    std::deque<std::unique_ptr<Stretch>> stretches_;  // handed over, in frame order; under mutex_
    std::mutex mutex_;
    std::condition_variable ready_, roomy_;
    bool done_ = false, finished_ = false;
    std::vector<std::thread> workers_;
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
    return detectShots(job, progress, stop, nullptr);
}

ScanResult detectShots(const ScanJob& job, ScanProgress& progress, const StopFlag& stop, SoundListening* sound) {
    ShotConsumer scorer(job.ignore);
    FrameDifferences differences(job.labelDigit);
    FrameConsumer* consumers[] = {&scorer, &differences};
    ScanResult result = driveScan(job, consumers, progress, stop, sound);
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
