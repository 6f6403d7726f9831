/*
 * Probes a video on a detached thread and posts the outcome to the main queue. Each thread shares
 * ownership of the Gate, which therefore outlives the BackgroundProbe if need be; the destructor
 * clears the queue pointer in it, and a thread that finishes later finds null and drops its
 * outcome.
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
    // Waits at most for a post under way, since the threads take this lock only after their
    // reading is done.
    std::lock_guard guard(gate_->lock);
    gate_->queue = nullptr;
}

void BackgroundProbe::start(const std::filesystem::path& file, std::function<void(Result<VideoProbe>)> done) {
    std::thread([gate = gate_, file, done = std::move(done)]() mutable {
        pthread_setname_np(pthread_self(), "kestrin.probe");
        auto outcome = std::make_shared<Result<VideoProbe>>(probeVideo(file));
        std::lock_guard guard(gate->lock);
        // Posted with the lock held, so the owner cannot go between the test and the post. The
        // shared pointer lets the task be copied without copying the outcome.
        if (gate->queue) gate->queue->post([outcome, done = std::move(done)] { done(std::move(*outcome)); });
    }).detach();
}

void BackgroundProbe::startWithBurntIn(const std::filesystem::path& file,
                                       std::function<void(Result<VideoProbe>, std::optional<BurntInWindow>)> done) {
    std::thread([gate = gate_, file, done = std::move(done)]() mutable {
        pthread_setname_np(pthread_self(), "kestrin.probe");
        auto outcome = std::make_shared<Result<VideoProbe>>(probeVideo(file));
        auto window = std::make_shared<std::optional<BurntInWindow>>();
        if (*outcome) {
            // A window that cannot be read is no reason to refuse the video: it simply has none.
            if (auto read = readBurntInWindow(file, (*outcome)->grid)) *window = std::move(*read);
        }
        std::lock_guard guard(gate->lock);
        if (gate->queue) {
            gate->queue->post([outcome, window, done = std::move(done)] { done(std::move(*outcome), std::move(*window)); });
        }
    }).detach();
}

}  // namespace kestrin
