#pragma once

#include <signal.h>

#include <thread>

#include "cli/video_run.h"

namespace kestrin::cli {

// Ctrl-C, SIGTERM and SIGHUP (a closed terminal) end the program at once while no run has
// reached its request (exit status 130: nothing can have been written), and press Abort on every
// run after that; a run whose file is written is not touched, so its exit status stands. The
// signals are taken by a thread of its own that waits for them; it is told to stop with SIGUSR1
// and joined before the runs it reaches are gone.
class InterruptWatcher {
public:
    explicit InterruptWatcher(RunBoard& board);
    ~InterruptWatcher();
    InterruptWatcher(const InterruptWatcher&) = delete;
    InterruptWatcher& operator=(const InterruptWatcher&) = delete;

    // Blocked in every thread (those started later inherit the mask), so only sigwait takes them.
    static sigset_t handledSignals();

    static constexpr int kInterruptedStatus = 130;

private:
    std::thread thread_;
};

}  // namespace kestrin::cli
