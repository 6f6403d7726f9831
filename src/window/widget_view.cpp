#include "window/widget_view.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "window/display_font.h"
#include "window/root_view_controller.h"
#include "window/run_spinner.h"
#include "window/segmented_control.h"

namespace kestrin {
namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }
std::string text(const QString& s) { return s.toStdString(); }

int progressUnits(double value) { return qRound(value * WidgetView::kProgressSteps); }

}  // namespace

QLineEdit* WidgetView::field(TimecodeField f) const {
    switch (f) {
        case TimecodeField::SessionStart: return window_.sessionStartTextField;
        case TimecodeField::VideoStart: return window_.videoStartTextField;
        case TimecodeField::Start: return window_.startTextField;
        case TimecodeField::End: return window_.endTextField;
    }
    return nullptr;
}

QWidget* WidgetView::jobControl(JobControl c) const {
    switch (c) {
        case JobControl::SelectVideoButton: return window_.selectVideoButton;
        case JobControl::SelectFolderButton: return window_.selectFolderButton;
        case JobControl::MidiFileNameTextField: return window_.midiFileNameTextField;
        case JobControl::TimeBaseSegmentedControl: return window_.timeBaseSegmentedControl;
        case JobControl::SessionStartTextField: return window_.sessionStartTextField;
        case JobControl::VideoStartTextField: return window_.videoStartTextField;
        case JobControl::StartTextField: return window_.startTextField;
        case JobControl::EndTextField: return window_.endTextField;
        case JobControl::SessionClearButton: return window_.sessionClearButton;
        case JobControl::VideoClearButton: return window_.videoClearButton;
        case JobControl::StartClearButton: return window_.startClearButton;
        case JobControl::EndClearButton: return window_.endClearButton;
        case JobControl::ModeSensitivityTextField: return window_.modeSensitivityTextField;
        case JobControl::RunButton: return window_.runButton;
    }
    return nullptr;
}

std::int64_t WidgetView::rateControlSelection() const {
    return window_.timeBaseSegmentedControl ? window_.timeBaseSegmentedControl->selectedSegment() : 0;
}

void WidgetView::selectRateSegment(std::int64_t segment) {
    if (window_.timeBaseSegmentedControl) window_.timeBaseSegmentedControl->setSelectedSegment(static_cast<int>(segment));
}

std::string WidgetView::midiFileNameText() const {
    return window_.midiFileNameTextField ? text(window_.midiFileNameTextField->text()) : std::string();
}

std::string WidgetView::sensitivityText() const {
    return window_.modeSensitivityTextField ? text(window_.modeSensitivityTextField->text()) : std::string();
}

void WidgetView::showSensitivity(const std::string& s) {
    if (window_.modeSensitivityTextField) window_.modeSensitivityTextField->setText(text(s));
}

std::string WidgetView::timecodeFieldText(TimecodeField f) const {
    QLineEdit* edit = field(f);
    return edit ? text(edit->text()) : std::string();
}

void WidgetView::showTimecode(TimecodeField f, const DisplayForm& form) {
    QLineEdit* edit = field(f);
    if (!edit) return;
    edit->setFont(displayFont(form));
    edit->setText(text(form.text));
    // Digits are typed at the end and push in from the right, so that is where the next one goes.
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void WidgetView::setTimecodeColour(TimecodeField f, TextColour colour) {
    QLineEdit* edit = field(f);
    if (!edit) return;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour == TextColour::Red ? QColor(Qt::red) : QColor(Qt::black));
    edit->setPalette(palette);
}

void WidgetView::setJobControlEnabled(JobControl c, bool enabled) {
    if (QWidget* w = jobControl(c)) w->setEnabled(enabled);
}

void WidgetView::setAbortEnabled(bool enabled) {
    if (window_.abortButton) window_.abortButton->setEnabled(enabled);
}

void WidgetView::startSpinner() {
    if (window_.runSpinner) window_.runSpinner->startAnimation();
}

void WidgetView::stopSpinner() {
    if (window_.runSpinner) window_.runSpinner->stopAnimation();
}

void WidgetView::setProgressMinimum(double minimum) {
    if (window_.progressBar) window_.progressBar->setMinimum(progressUnits(minimum));
}

void WidgetView::setProgressMaximum(double maximum) {
    if (window_.progressBar) window_.progressBar->setMaximum(progressUnits(maximum));
}

void WidgetView::setProgress(double percent) {
    QProgressBar* bar = window_.progressBar;
    // A level past either end shows as that end, where the bar would drop the value.
    if (bar) bar->setValue(qBound(bar->minimum(), progressUnits(percent), bar->maximum()));
}

void WidgetView::setCutCount(std::int32_t cuts) {
    if (window_.progressTextField) window_.progressTextField->setText(QString::number(cuts));
}

void WidgetView::showStatus(const std::string& status) {
    if (window_.consoleOutput) window_.consoleOutput->setPlainText(text(status));
}

void WidgetView::runFinished(ScanOutcome outcome) { emit window_.runEnded(outcome); }

}  // namespace kestrin
