#include "sheet/offscreen_gui.h"

#include <clocale>
#include <string>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include "report/diagnostic_log.h"

namespace kestrin {
namespace {

void toDiagnosticLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    logLine(("Qt: " + message).toStdString());
}

// QGuiApplication keeps references to these for its whole life.
int argumentCount = 3;
char program[] = "kestrin";
char platformOption[] = "-platform";
char platform[] = "offscreen";
char* arguments[] = {program, platformOption, platform, nullptr};

}  // namespace

OffscreenGui::OffscreenGui() {
    if (QCoreApplication::instance()) return;
    qInstallMessageHandler(toDiagnosticLog);
    // Qt takes the environment's locale; the program's own text (decimal points above all) stays
    // as it was.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    app_ = std::make_unique<QGuiApplication>(argumentCount, arguments);
    std::setlocale(LC_ALL, locale.c_str());
}

OffscreenGui::~OffscreenGui() = default;

}  // namespace kestrin
