// File > Export Spotting List…: during a review, a save panel beside the marker file, then the
// review's spotting session written there as a PDF by the core, which tells the console.
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QPointer>

#include "window/file_panels.h"
#include "window/root_view_controller.h"

namespace kestrin {

void RootViewController::setSpottingListCommand(QAction* action) {
    spottingListAction_ = action;
    applyControlStates();
}

bool RootViewController::spottingListAvailable() const {
    return controller_->review().has_value() && controller_->phase() == Phase::Reviewing;
}

void RootViewController::exportSpottingList() {
    if (!spottingListAvailable()) return;
    const Job& job = controller_->review()->job();
    const QString name = QString::fromStdString(job.midFileTempName.value_or("spotting") + "-spotting.pdf");
    QPointer<RootViewController> self(this);
    showSavePanel(window(), QStringLiteral("Export Spotting List"), QString::fromStdString(job.folder.string()), name,
                  [self](const QString& path) {
                      if (self) self->spottingListChosen(path);
                  });
}

void RootViewController::spottingListChosen(const QString& file) {
    if (!spottingListAvailable()) return;
    controller_->exportSpottingList(QFile::encodeName(file).toStdString());
}

}  // namespace kestrin
