#pragma once

#include <functional>

namespace kestrin {

// The front's main loop. Tasks run on the main thread in the order they were posted, so a
// run's completion always comes after every update its scan posted. Posting is thread-safe.
class MainQueue {
public:
    virtual ~MainQueue() = default;
    virtual void post(std::function<void()> task) = 0;
};

}  // namespace kestrin
