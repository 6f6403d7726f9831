#include "window/file_panels.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include "scan/video_extensions.h"

namespace kestrin {

namespace {

// "Video files (*.mp4 *.MP4 ...)": the endings the media layer reads, in either case, as file
// systems keep them.
QString videoFilter() {
    QStringList patterns;
    for (const std::string& e : videoFileExtensions()) {
        const QString ending = QString::fromStdString(e);
        patterns << QStringLiteral("*.") + ending << QStringLiteral("*.") + ending.toUpper();
    }
    return QStringLiteral("Video files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// Beside the window, not over it: the chosen file reaches `chosen` once, when one is accepted.
QFileDialog* shownFor(QFileDialog* panel, std::function<void(const QString&)> chosen) {
    panel->setWindowModality(Qt::NonModal);
    QObject::connect(panel, &QDialog::finished, panel, [panel, chosen = std::move(chosen)](int result) {
        if (result != QDialog::Accepted) return;
        const QStringList files = panel->selectedFiles();
        if (!files.isEmpty()) chosen(files.constFirst());
    });
    panel->show();
    return panel;
}

}  // namespace

QFileDialog* showSavePanel(QWidget* parent, const QString& title, const QString& startIn, const QString& name,
                           std::function<void(const QString&)> chosen) {
    auto* panel = new QFileDialog(parent);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setOption(QFileDialog::DontConfirmOverwrite);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    panel->setWindowTitle(title);
    panel->setNameFilters({QStringLiteral("PDF documents (*.pdf)"), QStringLiteral("All files (*)")});
    panel->setDefaultSuffix(QStringLiteral("pdf"));
    if (!startIn.isEmpty() && QFileInfo(startIn).isDir()) panel->setDirectory(startIn);
    panel->selectFile(name);
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Export"));
    return shownFor(panel, std::move(chosen));
}

QFileDialog* showOpenPanel(PanelKind kind, QWidget* parent, const QString& startIn,
                           std::function<void(const QString&)> chosen) {
    auto* panel = new QFileDialog(parent);
    if (!startIn.isEmpty() && QFileInfo(startIn).isDir()) panel->setDirectory(startIn);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own panel on every desktop, so that what it offers (new folders, above all) is what
    // is asked of it here and not what a desktop's panel happens to do.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    if (kind != PanelKind::FolderWithCreate) panel->setOption(QFileDialog::ReadOnly);
    if (kind == PanelKind::Video) {
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setWindowTitle(QStringLiteral("Select video file..."));
        panel->setNameFilters({videoFilter(), QStringLiteral("All files (*)")});
    } else if (kind == PanelKind::Midi) {
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setWindowTitle(QStringLiteral("Select the MIDI file to conform..."));
        panel->setNameFilters({QStringLiteral("MIDI files (*.mid *.midi *.smf)"), QStringLiteral("All files (*)")});
    } else if (kind == PanelKind::Session) {
        panel->setFileMode(QFileDialog::ExistingFile);
        panel->setWindowTitle(QStringLiteral("Open a kept session..."));
        panel->setNameFilters({QStringLiteral("Kestrin sessions (*.kestrin)"), QStringLiteral("All files (*)")});
    } else {
        panel->setFileMode(QFileDialog::Directory);
        panel->setOption(QFileDialog::ShowDirsOnly);
        panel->setWindowTitle(QStringLiteral("Select destination folder..."));
    }
    panel->setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    // Room for long file names: the panel as wide as a screen allows up to 960 px, and the name
    // column taking what the size, type and date columns leave.
    const QSize room = parent && parent->screen() ? parent->screen()->availableGeometry().size() * 0.9 : QSize(960, 600);
    panel->resize(QSize(960, 600).boundedTo(room));
    panel->setViewMode(QFileDialog::Detail);
    if (auto* list = panel->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    return shownFor(panel, std::move(chosen));
}

}  // namespace kestrin
