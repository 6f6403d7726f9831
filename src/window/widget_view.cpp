/*
 * Puts what it is told to show into the widgets of the main window. Some calls are passed straight
 * to the window's own methods, others set a widget directly, mostly after checking that its
 * pointer is not null. The one state read here between calls is dropFrame_, set by showRate() and
 * used by fieldText(), so a timecode is written with the separator of the rate last shown.
 */
#include "window/widget_view.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include "window/display_font.h"
#include "window/root_view_controller.h"
#include "window/run_spinner.h"
#include "window/segmented_control.h"

namespace kestrin {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// The bar holds whole numbers, so a value is scaled by kProgressSteps and rounded to the nearest
// step.
int progressUnits(double value) { return qRound(value * WidgetView::kProgressSteps); }

// The bytes are decoded as a file name, not as the UTF-8 that text() expects; without a path the
// result is an empty string.
QString displayPath(const std::optional<std::filesystem::path>& path) {
    return path ? QFile::decodeName(QByteArray::fromStdString(path->string())) : QString();
}

}  // namespace

// The widget behind a timecode field. It can be null, so callers check before they use it.
QLineEdit* WidgetView::field(TimecodeField f) const {
    switch (f) {
        case TimecodeField::SessionStart: return window_.sessionStartTextField;
        case TimecodeField::VideoStart: return window_.videoStartTextField;
        case TimecodeField::Start: return window_.startTextField;
        case TimecodeField::End: return window_.endTextField;
    }
    return nullptr;
}

void WidgetView::showRunning(bool) {}
void WidgetView::showSensitivityEnabled(bool) {}
void WidgetView::showControls(const ControlStates& states) { window_.showControls(states); }

void WidgetView::showReview(const Review* review) { window_.showReview(review); }
void WidgetView::showFileTimecode(const std::optional<std::string>& timecode) { window_.showFileTimecode(timecode); }
void WidgetView::showMarkerNames(MarkerNames names) { window_.showMarkerNames(names); }
void WidgetView::showExports(const ExportChoice& exports) { window_.showExports(exports); }
void WidgetView::showScanToEnd(bool on) { window_.showScanToEnd(on); }
void WidgetView::showName(const std::string& name) {
    if (window_.midiFileNameTextField) window_.midiFileNameTextField->setText(QString::fromStdString(name));
}

void WidgetView::showThumbnail(std::int64_t videoFrame, const Picture& picture) {
    window_.showThumbnail(videoFrame, picture);
}

void WidgetView::showPreview(std::int64_t videoFrame, const Picture& picture) { window_.showPreview(videoFrame, picture); }

void WidgetView::showSensitivity(const std::string& s) {
    if (window_.modeSensitivityTextField) window_.modeSensitivityTextField->setText(text(s));
}

// At drop-frame rates a label separates its frames with ";", as editors write it; the job reads
// either separator, so only what the field shows differs.
QString WidgetView::fieldText(const std::string& label) const {
    QString shown = text(label);
    // Only the last separator changes, third from the end: "01:00:10:05" becomes "01:00:10;05".
    // The size test keeps that index inside the text, so a short or empty label passes unchanged.
    if (dropFrame_ && shown.size() > 3 && shown.at(shown.size() - 3) == QLatin1Char(':')) shown[shown.size() - 3] = QLatin1Char(';');
    return shown;
}

void WidgetView::showRate(std::size_t row) {
    if (window_.timeBaseSegmentedControl) window_.timeBaseSegmentedControl->setSelectedSegment(static_cast<int>(row));
    // A row outside the table counts as a rate without drop-frame.
    const bool dropFrame = row < FrameRateTable.size() && FrameRateTable[row].dropFrameFlag != 0;
    // Nothing to rewrite when the separator stays the same, so the fields keep their text and
    // cursor.
    if (dropFrame == dropFrame_) return;
    // Stored before the loop, because fieldText() reads it.
    dropFrame_ = dropFrame;
    for (TimecodeField f : kTimecodeFields) {
        // The text goes back to colons first, then fieldText() puts in ";" if the new rate wants
        // it. Leaving drop-frame, "01:00:10;05" thus becomes "01:00:10:05" again.
        if (QLineEdit* edit = field(f)) edit->setText(fieldText(edit->text().replace(QLatin1Char(';'), QLatin1Char(':')).toStdString()));
    }
}

void WidgetView::showMode(ScanMode mode) { window_.showMode(mode); }

void WidgetView::showTimecode(TimecodeField f, const DisplayForm& form) {
    QLineEdit* edit = field(f);
    if (!edit) return;
    // The font is chosen from the same form as the text, so the two are set together.
    edit->setFont(displayFont(form));
    edit->setText(fieldText(form.text));
    // Digits are typed at the end and push in from the right, so that is where the next one goes.
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void WidgetView::showTimecodeColour(TimecodeField f, TextColour colour) {
    QLineEdit* edit = field(f);
    if (!edit) return;
    // A changed copy of the field's own palette, so its other colours stay as they are.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour == TextColour::Red ? QColor(Qt::red) : QColor(Qt::black));
    edit->setPalette(palette);
}

void WidgetView::showChoices(const std::optional<std::filesystem::path>& video,
                             const std::optional<std::filesystem::path>& folder) {
    window_.showChosenPaths(displayPath(video), displayPath(folder));
}

void WidgetView::showProgress(double percent) {
    QProgressBar* bar = window_.progressBar;
    // A level past either end shows as that end, where the bar would drop the value.
    if (bar) bar->setValue(qBound(bar->minimum(), progressUnits(percent), bar->maximum()));
}

void WidgetView::showCutCount(std::int32_t cuts) {
    if (window_.progressTextField) window_.progressTextField->setText(QString::number(cuts));
}

void WidgetView::showConsole(const std::string& status) {
    QPlainTextEdit* console = window_.consoleOutput;
    if (!console) return;
    // Replaces the whole text, so status has to hold every line that should remain visible.
    console->setPlainText(text(status));
    // The latest lines are the news; a small console shows them rather than the first.
    console->verticalScrollBar()->setValue(console->verticalScrollBar()->maximum());
}

// The signal belongs to the window, so whoever listens connects there and not to this view.
void WidgetView::runFinished(ScanOutcome outcome) { emit window_.runEnded(outcome); }

}  // namespace kestrin
