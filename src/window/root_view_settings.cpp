// What one session leaves for the next: the folders the panels open in, the rate, the session
// start, the scan mode, the sensitivity and threshold, the review and export choices. The
// window's place is the main window's. Kept with QSettings, in the user's configuration folder.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

#include "window/root_view_controller.h"
#include "window/segmented_control.h"

namespace kestrin {
namespace {

QSettings store() { return RootViewController::settingsStore(); }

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

}  // namespace

QSettings RootViewController::settingsStore() { return QSettings(QStringLiteral("kestrin"), QStringLiteral("kestrin")); }

void RootViewController::rememberFolder(const QString& key, const QString& folder, QString& last) {
    last = folder;
    if (!restoring_) store().setValue(key, folder);
}

// Put back through the controls themselves, so the job hears of each as of a user's choice.
void RootViewController::restoreSettings() {
    QSettings s = store();
    restoring_ = true;
    lastVideoFolder_ = s.value(QStringLiteral("folders/video")).toString();
    lastMarkerFolder_ = s.value(QStringLiteral("folders/markers")).toString();
    const int rate = s.value(kRate, -1).toInt();
    if (rate >= 0 && rate < timeBaseSegmentedControl->segmentCount()) timeBaseSegmentedControl->segment(rate)->click();
    if (s.contains(kSessionStart)) {
        const QString session = s.value(kSessionStart).toString();
        sessionStartTextField->setText(session);
        controlTextDidChange(TimecodeField::SessionStart, session);
        controlTextDidEndEditing();
    }
    // Each knob in its own mode, then the mode the session ended in.
    if (s.contains(kThreshold)) {
        modeButton(static_cast<int>(ScanMode::DetectShots));
        modeSensitivityTextField->setText(s.value(kThreshold).toString());
    }
    modeButton(static_cast<int>(ScanMode::CompareFrames));
    if (s.contains(kSensitivity)) modeSensitivityTextField->setText(s.value(kSensitivity).toString());
    for (const ScanModeInfo& m : kScanModes) {
        if (s.value(kMode).toString() == QLatin1String(m.token)) modeButton(static_cast<int>(m.mode));
    }
    ignoreRegionTextField_->setText(s.value(kIgnore).toString());
    minShotSpinBox_->setValue(s.value(kMinShot, ShotSettings{}.minShotFrames).toInt());
    markTransitionsCheckBox_->setChecked(s.value(kMarkTransitions, false).toBool());
    reviewCheckBox_->setChecked(s.value(kReview, false).toBool());
    markerNamesComboBox_->setCurrentIndex(s.value(kMarkerNames, 0).toInt() == 1 ? 1 : 0);
    csvCheckBox_->setChecked(s.value(kCsv, false).toBool());
    edlCheckBox_->setChecked(s.value(kEdl, false).toBool());
    otioCheckBox_->setChecked(s.value(kOtio, false).toBool());
    restoring_ = false;
}

void RootViewController::keepSettings() {
    auto keep = [this](const QString& key, const QVariant& value) {
        if (!restoring_) store().setValue(key, value);
    };
    connect(timeBaseSegmentedControl, &SegmentedControl::segmentClicked, this, [keep](int row) { keep(kRate, row); });
    // The label the job holds, not the keystrokes on their way to it.
    connect(sessionStartTextField, &QLineEdit::textChanged, this, [this, keep] {
        keep(kSessionStart, QString::fromStdString(Timecode::tcToString(controller_->timecode(TimecodeField::SessionStart)).text));
    });
    connect(modeControl_, &SegmentedControl::segmentClicked, this,
            [keep](int segment) { keep(kMode, QLatin1String(kScanModes[static_cast<std::size_t>(segment)].token)); });
    connect(modeSensitivityTextField, &QLineEdit::textChanged, this, [this, keep](const QString& text) {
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
}

// Forgets every setting and puts the defaults back in the window, as a first start has them.
void RootViewController::resetToDefaults() {
    store().clear();
    restoring_ = true;
    lastVideoFolder_.clear();
    lastMarkerFolder_.clear();
    timeBaseSegmentedControl->segment(0)->click();
    sessionClearButton->click();
    controlTextDidEndEditing();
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
    restoring_ = false;
}

}  // namespace kestrin
