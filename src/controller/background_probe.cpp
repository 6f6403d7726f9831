/*
 * Runs a video probe on a detached thread that shares ownership of the gate, so the gate outlives
 * whichever of the two ends first.
 */
#include "controller/background_probe.h"

#include <pthread.h>

#include <mutex>
#include <thread>

namespace kestrin {

// The queue, for as long as the owner is there to hear from the probe.
struct BackgroundProbe::Gate {
    std::mutex lock;
    MainQueue* queue = nullptr;
};

BackgroundProbe::BackgroundProbe(MainQueue& queue) : gate_(std::make_shared<Gate>()) { gate_->queue = &queue; }

BackgroundProbe::~BackgroundProbe() {
    // Waits out a post in progress; a probe that ends later finds a null queue and drops its
    // outcome.
    std::lock_guard guard(gate_->lock);
    gate_->queue = nullptr;
}

void BackgroundProbe::start(const std::filesystem::path& file, std::function<void(Result<VideoProbe>)> done) {
    std::thread([gate = gate_, file, done = std::move(done)]() mutable {
        pthread_setname_np(pthread_self(), "kestrin.probe");
        // Probed before the lock is taken, so a stalled probe cannot block the destructor.
        auto outcome = std::make_shared<Result<VideoProbe>>(probeVideo(file));
        std::lock_guard guard(gate->lock);
        if (gate->queue) gate->queue->post([outcome, done = std::move(done)] { done(std::move(*outcome)); });
    }).detach();
}

}  // namespace kestrin
