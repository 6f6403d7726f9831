#include "window/file_panels.h"

#include <QFileDialog>

namespace kestrin {

QFileDialog* showOpenPanel(PanelKind kind, QWidget* parent, std::function<void(const QString&)> chosen) {
    auto* panel = new QFileDialog(parent);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own panel on every desktop, so that what it offers (new folders, above all) is what
    // is asked of it here and not what a desktop's panel happens to do.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    if (kind != PanelKind::FolderWithCreate) panel->setOption(QFileDialog::ReadOnly);
    if (kind == PanelKind::Video) {
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setWindowTitle(QStringLiteral("Select video file..."));
    } else {
        panel->setFileMode(QFileDialog::Directory);
        panel->setOption(QFileDialog::ShowDirsOnly);
        panel->setWindowTitle(QStringLiteral("Select destination folder..."));
    }
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    panel->setWindowModality(Qt::NonModal);
    QObject::connect(panel, &QDialog::finished, panel, [panel, chosen = std::move(chosen)](int result) {
        if (result != QDialog::Accepted) return;
        const QStringList files = panel->selectedFiles();
        if (!files.isEmpty()) chosen(files.constFirst());
    });
    panel->show();
    return panel;
}

}  // namespace kestrin
