#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "controller/main_queue.h"

namespace kestrin::cli {

// The command line's main loop: tasks posted from any thread, run on the main thread in order.
class TaskQueue : public MainQueue {
public:
    void post(std::function<void()> task) override;
    // Runs tasks as they come until `done` holds after one of them.
    void runUntil(const std::function<bool()>& done);

private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace kestrin::cli
