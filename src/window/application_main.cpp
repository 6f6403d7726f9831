#include "window/application_main.h"

#include <QApplication>

#include "window/app_delegate.h"
#include "window/main_window.h"
#include "window/screenshot_run.h"

namespace kestrin {

int applicationMain(int& argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrin"));
    // Closing the one window ends the application, as desktops on Linux expect.
    QApplication::setQuitOnLastWindowClosed(true);

    AppDelegate delegate;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    MainWindow window;
    delegate.setWindow(&window);
    window.show();
    delegate.applicationDidFinishLaunching();

    const auto screenshot = ScreenshotRun::fromEnvironment(window);
    return QApplication::exec();
}

}  // namespace kestrin
