#pragma once

#include <QObject>

#include "controller/main_queue.h"

namespace kestrin {

// The window's main queue: every task becomes a queued call on the GUI thread. Qt delivers the
// calls posted to one receiver in the order they were posted, whichever thread posted them.
// Made on the GUI thread; calls still pending when it goes are dropped with its receiver.
class GuiQueue : public MainQueue {
public:
    void post(std::function<void()> task) override;

private:
    QObject receiver_;
};

}  // namespace kestrin
