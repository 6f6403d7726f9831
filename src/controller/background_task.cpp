// The one way a job reaches the background thread: a scan and a comparison alike hand over a
// task that works on its own copy of the job, report through one progress type, and end in a
// completion on the main thread.
#include <pthread.h>

#include "controller/root_controller.h"

namespace kestrin {

// Carries each report of a running task to the main thread as a task of its own. The tasks hold
// the controller weakly, so none touches a controller that is gone.
class RootController::TaskProgress : public ScanProgress {
public:
    TaskProgress(MainQueue& queue, std::weak_ptr<RootController*> owner) : queue_(queue), owner_(std::move(owner)) {}

    void progress(double percent) override {
        post([percent](RootController& c) { c.view_.showProgress(percent); });
    }
    void cutCount(std::int32_t cuts) override {
        post([cuts](RootController& c) { c.view_.showCutCount(cuts); });
    }

    template <typename F>
    void post(F task) {
        queue_.post([owner = owner_, task = std::move(task)] {
            if (auto self = owner.lock()) task(**self);
        });
    }

private:
    MainQueue& queue_;
    std::weak_ptr<RootController*> owner_;
};

void RootController::startTask(Task task) {
    // The previous task's thread has posted its completion and ended; collect it.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, task = std::move(task), owner = std::weak_ptr<RootController*>(self_)] {
        pthread_setname_np(pthread_self(), "com.bgthread");
        TaskProgress progress(mainQueue_, owner);
        progress.post(task(progress, abortFlag_));
    });
}

bool RootController::reviewHasThreshold() const { return review_ && review_->cuts().hasThreshold(); }

bool RootController::may(Intent intent) const { return allows(phase_, intent, reviewHasThreshold()); }

ControlStates RootController::controls() const {
    return controlStates(phase_, knobOn_, reviewHasThreshold(), video_ && video_->probe.timecode);
}

void RootController::showControls() {
    const ControlStates states = controls();
    view_.showRunning(states.busy);
    view_.showSensitivityEnabled(states.sensitivity);
    view_.showControls(states);
}

void RootController::enter(Phase phase) {
    phase_ = phase;
    showControls();
}

void RootController::settle() { enter(awaitedProbe_ ? Phase::Probing : Phase::Idle); }

// A run's acceptance turns the sensitivity field off whatever the mode; its end turns it on
// again whatever the mode.
void RootController::disableWhileRunning() {
    knobOn_ = false;
    showControls();
}

}  // namespace kestrin
