#pragma once

#include <memory>

class QGuiApplication;

namespace kestrin {

// The Qt Gui application a program without a window needs for drawing pages: on the offscreen
// platform, so that no display is needed or touched, and with Qt's own messages sent to the
// diagnostic log rather than to the console. Nothing when the program already has one.
class OffscreenGui {
public:
    OffscreenGui();
    ~OffscreenGui();
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

private:
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace kestrin
