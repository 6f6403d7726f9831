#pragma once

#include <QMainWindow>
#include <QObject>
#include <QPointer>

namespace kestrin {

// The application's delegate. The window's controller does all the work; the delegate only
// knows the window, without owning it.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    QMainWindow* window() const { return window_; }
    void setWindow(QMainWindow* window) { window_ = window; }

    void applicationDidFinishLaunching();
    void applicationWillTerminate();

private:
    QPointer<QMainWindow> window_;
};

}  // namespace kestrin
