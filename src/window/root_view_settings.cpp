// What one session leaves for the next: the folders the panels open in, the rate, the session
// start, the scan mode, the sensitivity and threshold, the review and export choices, the review's
// row height. The window's place is the main window's. Kept with QSettings, in the user's
// configuration folder.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include "window/review_panel.h"
#include "window/root_view_controller.h"
#include "window/segmented_control.h"

namespace kestrin {
namespace {

// Carries the user's choices from one session to the next through QSettings. keepSettings connects
// the controls' change signals to writes, while restoreSettings and applyDefaults drive those same
// controls from stored or default values. They share the restoring_ flag: while it is set, changes
// still reach the job but are not written back. The controls have to exist before any of this
// runs.
QSettings store() { return RootViewController::settingsStore(); }

// The keys are the stored format: renaming one makes the earlier value unreachable, and its
// control falls back to the default. The rate and the marker names are stored as positions, the
// mode as a token.
const QString kRate = QStringLiteral("job/rate");
const QString kSessionStart = QStringLiteral("job/sessionStart");
const QString kMode = QStringLiteral("job/mode");
const QString kSensitivity = QStringLiteral("job/sensitivity");
const QString kThreshold = QStringLiteral("job/threshold");
const QString kIgnore = QStringLiteral("job/ignore");
const QString kMinShot = QStringLiteral("job/minShot");
const QString kMarkTransitions = QStringLiteral("job/markTransitions");
const QString kReview = QStringLiteral("job/review");
const QString kMarkerNames = QStringLiteral("job/markerNames");
const QString kCsv = QStringLiteral("job/exports/csv");
const QString kEdl = QStringLiteral("job/exports/edl");
const QString kOtio = QStringLiteral("job/exports/otio");
const QString kReviewRows = QStringLiteral("review/rows");

}  // namespace

// QSettings cannot be copied or moved, so it is returned straight from the constructor call; a
// named local would not compile. Objects opened with the same names share their data within the
// process, so a short-lived one per write is enough.
QSettings RootViewController::settingsStore() { return QSettings(QStringLiteral("kestrin"), QStringLiteral("kestrin")); }

// The caller's variable changes in any case; the write to the store is skipped while settings are
// being put back.
void RootViewController::rememberFolder(const QString& key, const QString& folder, QString& last) {
    last = folder;
    if (!restoring_) store().setValue(key, folder);
}

// Put back through the controls themselves, so the job hears of each as of a user's choice.
void RootViewController::restoreSettings() {
    QSettings s = store();
    // Passing through the modes below could otherwise write a temporary mode over the stored one
    // before it is read.
    restoring_ = true;
    lastVideoFolder_ = s.value(QStringLiteral("folders/video")).toString();
    lastMarkerFolder_ = s.value(QStringLiteral("folders/markers")).toString();
    const int rate = s.value(kRate, -1).toInt();
    // The default of -1 means that no rate was stored, and the upper check ignores a row the
    // control does not have. The rate goes before the session start, which is a label in that
    // rate.
    if (rate >= 0 && rate < timeBaseSegmentedControl->segmentCount()) timeBaseSegmentedControl->segment(rate)->click();
    if (s.contains(kSessionStart)) {
        const QString session = s.value(kSessionStart).toString();
        sessionStartTextField->setText(session);
        // setText does not count as typing for Qt, so the job is told directly, first of the text
        // and then of the end of editing.
        controlTextDidChange(TimecodeField::SessionStart, session);
        controlTextDidEndEditing();
    }
    // Each knob in its own mode, then the mode the session ended in.
    if (s.contains(kThreshold)) {
        modeButton(static_cast<int>(ScanMode::DetectShots));
        modeSensitivityTextField->setText(s.value(kThreshold).toString());
    }
    // Also the fallback: if no stored token matches below, the window stays in this mode. After a
    // session that ended in DetectShots the sequence is DetectShots, CompareFrames, DetectShots.
    modeButton(static_cast<int>(ScanMode::CompareFrames));
    if (s.contains(kSensitivity)) modeSensitivityTextField->setText(s.value(kSensitivity).toString());
    for (const ScanModeInfo& m : kScanModes) {
        if (s.value(kMode).toString() == QLatin1String(m.token)) modeButton(static_cast<int>(m.mode));
    }
    ignoreRegionTextField_->setText(s.value(kIgnore).toString());
    minShotSpinBox_->setValue(s.value(kMinShot, ShotSettings{}.minShotFrames).toInt());
    markTransitionsCheckBox_->setChecked(s.value(kMarkTransitions, false).toBool());
    reviewCheckBox_->setChecked(s.value(kReview, false).toBool());
    // Anything but 1 selects the first item, so a stored 7 gives \"x\" and not an empty box.
    markerNamesComboBox_->setCurrentIndex(s.value(kMarkerNames, 0).toInt() == 1 ? 1 : 0);
    csvCheckBox_->setChecked(s.value(kCsv, false).toBool());
    edlCheckBox_->setChecked(s.value(kEdl, false).toBool());
    otioCheckBox_->setChecked(s.value(kOtio, false).toBool());
    reviewPanel_->setRowSize(s.value(kReviewRows).toString() == QLatin1String("large") ? ReviewPanel::RowSize::Large
                                                                                      : ReviewPanel::RowSize::Small);
    restoring_ = false;
}

// The mode the job holds, whoever chose it: a review puts back the reviewed scan's.
void RootViewController::rememberMode(ScanMode mode) {
    if (!restoring_) store().setValue(kMode, QLatin1String(scanModeInfo(mode).token));
}

// Call this once: a second call would connect the signals again and repeat the writes. The flag is
// checked when a signal arrives, so connecting before or after a restore makes no difference.
void RootViewController::keepSettings() {
    auto keep = [this](const QString& key, const QVariant& value) {
        if (!restoring_) store().setValue(key, value);
    };
    connect(timeBaseSegmentedControl, &SegmentedControl::segmentClicked, this, [keep](int row) { keep(kRate, row); });
    // The label the job holds, not the keystrokes on their way to it.
    connect(sessionStartTextField, &QLineEdit::textChanged, this, [this, keep] {
        keep(kSessionStart, QString::fromStdString(Timecode::tcToString(controller_->timecode(TimecodeField::SessionStart)).text));
    });
    connect(modeSensitivityTextField, &QLineEdit::textChanged, this, [this, keep](const QString& text) {
        // The key depends on the mode at the moment the text changes. Code that swaps the text
        // along with the mode has to change the controller's mode first, or a threshold would be
        // stored as a sensitivity.
        keep(controller_->mode() == ScanMode::DetectShots ? kThreshold : kSensitivity, text);
    });
    connect(ignoreRegionTextField_, &QLineEdit::textChanged, this, [keep](const QString& text) { keep(kIgnore, text); });
    connect(reviewCheckBox_, &QCheckBox::toggled, this, [keep](bool on) { keep(kReview, on); });
    connect(minShotSpinBox_, &QSpinBox::valueChanged, this, [keep](int frames) { keep(kMinShot, frames); });
    connect(markTransitionsCheckBox_, &QCheckBox::toggled, this, [keep](bool on) { keep(kMarkTransitions, on); });
    connect(markerNamesComboBox_, &QComboBox::currentIndexChanged, this, [keep](int index) { keep(kMarkerNames, index); });
    connect(csvCheckBox_, &QCheckBox::toggled, this, [keep](bool on) { keep(kCsv, on); });
    connect(edlCheckBox_, &QCheckBox::toggled, this, [keep](bool on) { keep(kEdl, on); });
    connect(otioCheckBox_, &QCheckBox::toggled, this, [keep](bool on) { keep(kOtio, on); });
    connect(reviewPanel_, &ReviewPanel::rowSizeChosen, this, [keep](ReviewPanel::RowSize size) {
        // Stored as a word, so the enum's numbering can change without affecting it.
        keep(kReviewRows, size == ReviewPanel::RowSize::Large ? QStringLiteral("large") : QStringLiteral("small"));
    });
}

// Asks first: the folders, rate, mode and choices of every earlier session go.
void RootViewController::resetToDefaults() {
    auto* ask = new QMessageBox(QMessageBox::Question, QStringLiteral("Reset to Defaults"),
                                QStringLiteral("Forget the folders, frame rate, session start, mode, sensitivity, threshold, "
                                               "review and export choices kept from earlier sessions?"),
                                QMessageBox::NoButton, window());
    ask->setObjectName(QStringLiteral("resetConfirmation"));
    ask->setInformativeText(controller_->video() ? QStringLiteral("The chosen video stays, with its own frame rate.")
                                                 : QString());
    QPushButton* reset = ask->addButton(QStringLiteral("Reset"), QMessageBox::DestructiveRole);
    ask->addButton(QMessageBox::Cancel);
    ask->setDefaultButton(QMessageBox::Cancel);
    // open() returns at once, so the box lives on the heap and deletes itself when closed; the
    // answer arrives through finished.
    ask->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<RootViewController> self(this);
    connect(ask, &QMessageBox::finished, this, [self, ask, reset] {
        // Compares the button itself, so Cancel, Esc and closing the box leave the settings alone.
        if (self && ask->clickedButton() == reset) self->applyDefaults();
    });
    ask->open();
}

// Forgets every setting and puts the defaults back in the window, as a first start has them;
// a chosen video keeps the rate its probe found.
void RootViewController::applyDefaults() {
    // Empties the entire store, including keys that other code keeps in it. The flag set next
    // stops the changes below from filling it again.
    store().clear();
    restoring_ = true;
    lastVideoFolder_.clear();
    lastMarkerFolder_.clear();
    // With no video rate known, row 0 is chosen.
    timeBaseSegmentedControl->segment(static_cast<int>(controller_->videoRateRow().value_or(0)))->click();
    sessionClearButton->click();
    controlTextDidEndEditing();
    // As in restoreSettings, the shared field is filled once per mode, ending in CompareFrames.
    modeButton(static_cast<int>(ScanMode::DetectShots));
    modeSensitivityTextField->setText(QString::number(ShotSettings{}.threshold));
    modeButton(static_cast<int>(ScanMode::CompareFrames));
    modeSensitivityTextField->setText(QStringLiteral("10"));
    ignoreRegionTextField_->clear();
    minShotSpinBox_->setValue(ShotSettings{}.minShotFrames);
    markTransitionsCheckBox_->setChecked(false);
    reviewCheckBox_->setChecked(false);
    markerNamesComboBox_->setCurrentIndex(0);
    for (QCheckBox* box : {csvCheckBox_.data(), edlCheckBox_.data(), otioCheckBox_.data()}) box->setChecked(false);
    reviewPanel_->setRowSize(ReviewPanel::RowSize::Small);
    restoring_ = false;
    // Sent after the flag is cleared, so changes that listeners make to the controls are stored
    // again.
    emit defaultsApplied();
}

}  // namespace kestrin
