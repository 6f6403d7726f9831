#include "window/display_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace kestrin {
namespace {

// Every keystroke in a timecode field shows four display forms, so the font list is asked once
// per family. The window runs on one thread.
bool installed(const QString& family) {
    static QString asked;
    static bool answer = false;
    if (family != asked) {
        asked = family;
        answer = QFontDatabase::families().contains(family, Qt::CaseInsensitive);
    }
    return answer;
}

}  // namespace

QFont displayFont(const DisplayForm& form) {
    const QString family = QString::fromStdString(form.fontFamily);
    QFont font;
    if (installed(family)) {
        font = QFont(family);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setStyleHint(QFont::Monospace);
    }
    font.setPointSizeF(form.pointSize);
    font.setLetterSpacing(QFont::AbsoluteSpacing, form.kern);
    return font;
}

}  // namespace kestrin
