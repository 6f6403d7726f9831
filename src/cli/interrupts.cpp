/*
 * Waits for signals with sigwait on a separate thread, so that the board is told from normal code
 * and not from inside a signal handler.
 */
#include "cli/interrupts.h"

#include <pthread.h>

namespace kestrin::cli {

InterruptWatcher::InterruptWatcher(RunBoard& board)
    : thread_([&board] {
          sigset_t set = handledSignals();
          for (int sig; sigwait(&set, &sig) == 0;) {
              if (sig == SIGUSR1) return;
              board.interrupt(kInterruptedStatus);
          }
      }) {}

InterruptWatcher::~InterruptWatcher() {
    // Sent to this one thread, it ends the wait in sigwait; without it the join would not return.
    pthread_kill(thread_.native_handle(), SIGUSR1);
    thread_.join();
}

sigset_t InterruptWatcher::handledSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGUSR1);
    return set;
}

}  // namespace kestrin::cli
