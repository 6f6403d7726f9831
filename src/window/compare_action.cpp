// File > Compare with an earlier version…: the chosen video is the new version; the panel
// chooses the old one, and the core does the rest in the background.
#include <QFile>
#include <QFileDialog>
#include <QPointer>

#include "window/file_panels.h"
#include "window/root_view_controller.h"

namespace kestrin {

void RootViewController::compareWithEarlierVersion() {
    QPointer<RootViewController> self(this);
    QFileDialog* panel = showOpenPanel(PanelKind::Video, window(), lastVideoFolder_, [self](const QString& path) {
        if (self) self->earlierVersionChosen(path);
    });
    panel->setWindowTitle(QStringLiteral("Select the earlier version..."));
}

void RootViewController::earlierVersionChosen(const QString& file) {
    controller_->compareWithEarlierVersion(QFile::encodeName(file).toStdString());
}

}  // namespace kestrin
