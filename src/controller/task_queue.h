#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "controller/main_queue.h"

namespace kestrin {

// A main loop without a window: tasks posted from any thread, run in order by the thread that
// calls runUntil. The command line runs on it, and so do the tests of the core.
class TaskQueue : public MainQueue {
public:
    void post(std::function<void()> task) override;
    // Runs tasks as they come until `done` holds; `each` runs after every task.
    void runUntil(const std::function<bool()>& done, const std::function<void()>& each = {});

private:
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
};

}  // namespace kestrin
