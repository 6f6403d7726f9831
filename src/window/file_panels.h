#pragma once

#include <functional>

#include <QString>

class QFileDialog;
class QWidget;

namespace kestrin {

enum class PanelKind {
    Video,             // any one file
    Folder,            // one folder, no new folders from within the panel
    FolderWithCreate,  // one folder; the panel offers to make a new one
};

// Shows an open panel as a window of its own, not modal, and returns at once. `chosen` runs
// with the first chosen path only when the user answers with Select; a cancelled panel does
// nothing. The panel deletes itself when it closes.
QFileDialog* showOpenPanel(PanelKind kind, QWidget* parent, std::function<void(const QString&)> chosen);

}  // namespace kestrin
