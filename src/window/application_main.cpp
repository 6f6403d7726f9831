#include "window/application_main.h"

#include <malloc.h>

#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include "window/app_delegate.h"
#include "window/main_window.h"
#include "window/root_view_controller.h"
#include "window/screenshot_run.h"

namespace kestrin {

void chooseVideoFromArguments(RootViewController& root, const QStringList& arguments) {
    if (arguments.size() < 2) return;
    const QFileInfo file(arguments.at(1));
    // A kept session opens as File > Open Session… opens it; anything else is taken for a video.
    if (file.suffix() == QStringLiteral("kestrin")) return root.sessionChosen(file.absoluteFilePath());
    root.videoChosen(file.absoluteFilePath());
}

void boundMallocArenas() { ::mallopt(M_ARENA_MAX, 4); }

int applicationMain(int& argc, char** argv) {
    boundMallocArenas();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrin"));
    // Ties the window to the installed desktop entry (its icon and name in docks and task bars).
    QGuiApplication::setDesktopFileName(QStringLiteral(KESTRIN_APP_ID));
    QApplication::setWindowIcon(MainWindow::productIcon());
    // Closing the one window ends the application, as desktops on Linux expect.
    QApplication::setQuitOnLastWindowClosed(true);

    AppDelegate delegate;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    MainWindow window;
    delegate.setWindow(&window);
    window.show();
    delegate.applicationDidFinishLaunching();
    chooseVideoFromArguments(*window.rootViewController(), QApplication::arguments());

    const auto screenshot = ScreenshotRun::fromEnvironment(window);
    return QApplication::exec();
}

}  // namespace kestrin
