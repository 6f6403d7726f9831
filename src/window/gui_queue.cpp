/*
 * Defers each task to the receiver's event loop, never running it inside post.
 */
#include "window/gui_queue.h"

namespace kestrin {

void GuiQueue::post(std::function<void()> task) {
    QMetaObject::invokeMethod(&receiver_, std::move(task), Qt::QueuedConnection);
}

}  // namespace kestrin
