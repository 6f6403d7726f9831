// One QApplication for the whole binary, made before any test, on the offscreen platform unless
// someone asks for another to watch the widgets.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

QtMessageHandler qtDefault = nullptr;

// The offscreen platform says this of every window it shows; it is not about the window.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QStringLiteral("This plugin does not support propagateSizeHints()")) return;
    qtDefault(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The file panels keep their history in Qt's settings; keep it out of the developer's home.
    qputenv("XDG_CONFIG_HOME", KESTRIN_TEST_CONFIG_DIR);
    qtDefault = qInstallMessageHandler(quietOffscreen);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
