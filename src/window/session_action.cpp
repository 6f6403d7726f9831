// File > Open Session…: a kept review opened again, after a question when its video is missing
// or has changed since the session was saved.
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "window/file_panels.h"
#include "window/root_view_controller.h"

namespace kestrin {

void RootViewController::openSessionMenuItem() {
    if (!sessionAvailable()) return;
    QPointer<RootViewController> self(this);
    showOpenPanel(PanelKind::Session, window(), lastMarkerFolder_, [self](const QString& path) {
        if (self) self->sessionChosen(path);
    });
}

bool RootViewController::sessionAvailable() const { return controller_->controls().run; }

void RootViewController::sessionChosen(const QString& file) {
    const std::filesystem::path path = QFile::encodeName(file).toStdString();
    if (controller_->openSession(path) != RootController::SessionOpening::VideoChanged) return;
    // The console has said what changed; the question asks whether to go on all the same.
    auto* ask = new QMessageBox(QMessageBox::Warning, QStringLiteral("Open Session"),
                                QStringLiteral("The video of this session is missing or not the file it was when the "
                                               "session was saved."),
                                QMessageBox::NoButton, window());
    ask->setObjectName(QStringLiteral("sessionVideoChanged"));
    ask->setInformativeText(QStringLiteral("Opened anyway, the review is as it was saved: its cuts are those found in "
                                           "the video then, and the marker file gets them. The pictures shown are the "
                                           "file's as it is now, or none."));
    QPushButton* open = ask->addButton(QStringLiteral("Open Anyway"), QMessageBox::AcceptRole);
    ask->addButton(QMessageBox::Cancel);
    ask->setDefaultButton(QMessageBox::Cancel);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<RootViewController> self(this);
    connect(ask, &QMessageBox::finished, this, [self, ask, open, path] {
        if (self && ask->clickedButton() == open) self->controller_->openSession(path, true);
    });
    ask->open();
}

}  // namespace kestrin
