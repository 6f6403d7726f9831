// The one way a job reaches the background thread: a scan and a comparison alike hand over a
// task that works on its own copy of the job, report through one progress type, and end in a
// completion on the main thread.
#include <pthread.h>

#include <mutex>
#include <optional>
#include <utility>

#include "controller/root_controller.h"

namespace kestrin {

// Carries a running task's reports to the main thread. The scan reports every frame, but a front
// shows only the latest percentage and cut count, and no bar finer than a thousandth of the run:
// the reports wait in one slot, and a task to take them is posted only when the percentage moved
// on by such a step or the cut count changed, and the slot was taken since the last. So the main
// loop wakes at most a thousand times a run, not once per frame. The completion takes what is
// left in the slot first, so the last report is shown before the end. The tasks hold the
// controller weakly, so none touches a controller that is gone.
class RootController::TaskProgress : public ScanProgress {
public:
    TaskProgress(MainQueue& queue, std::weak_ptr<RootController*> owner)
        : queue_(queue), owner_(std::move(owner)), slot_(std::make_shared<Slot>()) {}

    void progress(double percent) override {
        std::lock_guard guard(slot_->lock);
        slot_->percent = percent;
        const auto step = static_cast<std::int64_t>(percent * (kSteps / 100.0));
        if (slot_->posted || step == postedStep_) return;
        postedStep_ = step;
        postTaking();
    }
    void cutCount(std::int32_t cuts) override {
        std::lock_guard guard(slot_->lock);
        slot_->cuts = cuts;
        if (!slot_->posted) postTaking();
    }

    // The task's last word, after whatever its reports left untaken.
    void finish(Completion completion) {
        post([slot = slot_, completion = std::move(completion)](RootController& c) {
            take(*slot, c);
            completion(c);
        });
    }

    template <typename F>
    void post(F task) {
        queue_.post([owner = owner_, task = std::move(task)] {
            if (auto self = owner.lock()) task(**self);
        });
    }

private:
    static constexpr double kSteps = 1000.0;

    struct Slot {
        std::mutex lock;
        std::optional<double> percent;
        std::optional<std::int32_t> cuts;
        bool posted = false;
    };

    static void take(Slot& slot, RootController& c) {
        std::optional<double> percent;
        std::optional<std::int32_t> cuts;
        {
            std::lock_guard guard(slot.lock);
            percent = std::exchange(slot.percent, std::nullopt);
            cuts = std::exchange(slot.cuts, std::nullopt);
            slot.posted = false;
        }
        if (cuts) c.view_.showCutCount(*cuts);
        if (percent) c.view_.showProgress(*percent);
    }

    // Called with the slot locked, so a report never finds it marked posted after it was taken.
    void postTaking() {
        slot_->posted = true;
        post([slot = slot_](RootController& c) { take(*slot, c); });
    }

    MainQueue& queue_;
    std::weak_ptr<RootController*> owner_;
    std::shared_ptr<Slot> slot_;
    std::int64_t postedStep_ = -1;  // guarded by the slot's lock
};

void RootController::startTask(Task task) {
    // The previous task's thread has posted its completion and ended; collect it.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, task = std::move(task), owner = std::weak_ptr<RootController*>(self_)] {
        pthread_setname_np(pthread_self(), "com.bgthread");
        TaskProgress progress(mainQueue_, owner);
        progress.finish(task(progress, abortFlag_));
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
