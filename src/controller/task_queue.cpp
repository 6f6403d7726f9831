/*
 * Runs posted tasks in order on the thread inside runUntil, which sleeps while the queue is empty
 * and tests `done` only between tasks.
 */
#include "controller/task_queue.h"

namespace kestrin {

void TaskQueue::post(std::function<void()> task) {
    {
        std::lock_guard guard(lock_);
        tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
}

void TaskQueue::runUntil(const std::function<bool()>& done, const std::function<void()>& each) {
    while (!done()) {
        std::function<void()> task;
        {
            std::unique_lock guard(lock_);
            ready_.wait(guard, [this] { return !tasks_.empty(); });
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Run with the lock released, so a task may itself post.
        task();
        if (each) each();
    }
}

}  // namespace kestrin
