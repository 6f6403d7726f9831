// One QApplication for the whole binary, made before any test, on the offscreen platform unless
// someone asks for another to watch the widgets.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>

#include <filesystem>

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
    // Kestrin keeps its settings and the file panels their history in the configuration folder:
    // one of this process's own, so that no test sees what another left, and none the
    // developer's own.
    QByteArray config = QByteArray(KESTRIN_TEST_CONFIG_DIR) + "/run-XXXXXX";
    std::filesystem::create_directories(KESTRIN_TEST_CONFIG_DIR);
    if (::mkdtemp(config.data()) == nullptr) return 1;
    qputenv("XDG_CONFIG_HOME", config);
    struct Cleanup {
        std::filesystem::path folder;
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } cleanup{config.toStdString()};
    qtDefault = qInstallMessageHandler(quietOffscreen);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
