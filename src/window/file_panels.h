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
    Midi,              // one MIDI file, or any file
    Session,           // one kept review (NAME.kestrin), or any file
};

// Shows an open panel as a window of its own, not modal, and returns at once, opened in
// `startIn` (the last folder used) where that is given. The video panel offers the video files
// the program can read first and every file second. `chosen` runs with the first chosen path
// only when the user answers with Select; a cancelled panel does nothing. The panel deletes
// itself when it closes.
QFileDialog* showOpenPanel(PanelKind kind, QWidget* parent, const QString& startIn,
                           std::function<void(const QString&)> chosen);

// A save panel for a PDF, as a window of its own, not modal, opened in `startIn` with `name`
// typed in. It never offers to replace a file: nothing is written over, and a name taken is
// refused when the file is written. `chosen` runs with the path only when the user answers with
// Export.
QFileDialog* showSavePanel(QWidget* parent, const QString& title, const QString& startIn, const QString& name,
                           std::function<void(const QString&)> chosen);

}  // namespace kestrin
