// What one progress update costs on its way from a scan to the front: a task carrying a copy of
// the percentage, posted from the scan's thread and run on the main loop: the most it can cost,
// as a scan's reports now wait in one slot and are posted at most once a thousandth of the run.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "controller/task_queue.h"

int main() {
    constexpr int kUpdates = 1'000'000;
    kestrin::TaskQueue queue;
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> weak = owner;
    double shown = 0;
    int seen = 0;

    const auto start = std::chrono::steady_clock::now();
    std::thread scan([&] {
        for (int i = 0; i < kUpdates; ++i) {
            const double percent = 100.0 * (i + 1) / kUpdates;
            queue.post([weak, percent, &shown, &seen] {
                if (auto alive = weak.lock()) shown = percent;
                ++seen;
            });
        }
    });
    queue.runUntil([&] { return seen == kUpdates; });
    scan.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("progress update: %.0f ns each (%d updates, last %.1f%%)\n", seconds / kUpdates * 1e9, kUpdates, shown);
    return shown == 100.0 ? 0 : 1;
}
