// File > Compare with an earlier version…: the chosen video is the new version; the panel
// chooses the old one, and the core does the rest in the background. File > Conform a MIDI
// file… then re-times a MIDI file of that old version to the chosen one.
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

void RootViewController::conformMidiFile() {
    if (!conformAvailable()) return;
    QPointer<RootViewController> self(this);
    showOpenPanel(PanelKind::Midi, window(), lastVideoFolder_, [self](const QString& path) {
        if (self) self->cueChosen(path);
    });
}

void RootViewController::cueChosen(const QString& file) {
    if (!conformAvailable()) return;
    controller_->conformMidiFile(*controller_->comparedVersion(), QFile::encodeName(file).toStdString(), false);
}

bool RootViewController::conformAvailable() const { return controller_->comparedVersion().has_value() && !controller_->isRunning(); }

}  // namespace kestrin
