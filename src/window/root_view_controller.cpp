#include "window/root_view_controller.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <malloc.h>

#include <mutex>
#include <thread>

#include "controller/review.h"
#include "sheet/sheet_pdf.h"
#include "window/file_panels.h"
#include "window/guide_sheet.h"
#include "window/review_panel.h"
#include "window/spot_panel.h"
#include "window/tempo_panel.h"
#include "window/run_spinner.h"
#include "window/segmented_control.h"

namespace kestrin {
namespace {

// encodeName gives the bytes the file system uses for names, which is what a path built from a
// narrow string expects; toStdString keeps those bytes as they are.
std::filesystem::path localPath(const QString& file) { return QFile::encodeName(file).toStdString(); }

// The one local path a drag carries, if it carries exactly that. Nothing here asks the file
// system: on a stalled mount even a stat waits as long as the disk does, and this runs on the
// main thread. A folder or anything else that is no video is refused by the probe, off it.
QString droppedFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return {};
    const QUrl url = mime->urls().constFirst();
    if (!url.isLocalFile()) return {};
    return url.toLocalFile();
}

}  // namespace

// A folder dropped is no video and leaves the chosen one; which it is, a thread of its own
// finds out (a stalled mount keeps that thread, never the window), and only then is a file chosen.
struct RootViewController::DropGate {
    std::mutex lock;
    MainQueue* queue = nullptr;  // gone with the window
};

RootViewController::RootViewController(QWidget* parent)
    : QWidget(parent),
      dropGate_(std::make_shared<DropGate>()),
      view_(*this),
      controller_(std::make_unique<RootController>(view_, queue_)) {
    controller_->setSheetWriter(sheetPdf);
    dropGate_->queue = &queue_;
    // The window reads a burnt-in timecode with every video chosen, on the probe's thread.
    controller_->readBurntInTimecode(true);
    loadView();
    connectActions();
    // As when a view controller comes out of its interface description: the view is loaded and
    // set up first, then the controller's own awakening colours it.
    viewDidLoad();
    awakeFromNib();
}

RootViewController::~RootViewController() {
    std::lock_guard guard(dropGate_->lock);
    dropGate_->queue = nullptr;
}

void RootViewController::viewDidLoad() {
    // A field's delegate sees the user's edits (textEdited), never the text the core puts back,
    // so showing a display form cannot start another round.
    for (TimecodeField f : kTimecodeFields) {
        QLineEdit* edit = view_.field(f);
        connect(edit, &QLineEdit::textEdited, this, [this, f](const QString& text) { controlTextDidChange(f, text); });
        connect(edit, &QLineEdit::editingFinished, this, &RootViewController::controlTextDidEndEditing);
        edit->installEventFilter(this);
    }
    // Whatever puts text into these (typing, pasting, the program itself), the job hears of it.
    connect(midiFileNameTextField, &QLineEdit::textChanged, this,
            [this](const QString& text) { controller_->midiFileNameTextChanged(text.toStdString()); });
    connect(modeSensitivityTextField, &QLineEdit::textChanged, this,
            [this](const QString& text) { controller_->sensitivityTextChanged(text.toStdString()); });
    connect(ignoreRegionTextField_, &QLineEdit::textChanged, this,
            [this](const QString& text) { controller_->ignoreRegionTextChanged(text.toStdString()); });
    connect(minShotSpinBox_, &QSpinBox::valueChanged, this, [this](int frames) { controller_->minShotChanged(frames); });
    connect(markTransitionsCheckBox_, &QCheckBox::toggled, this, [this](bool on) { controller_->markTransitionsChanged(on); });
    controller_->viewDidLoad();
    controller_->TCSegmentedControlSelection(static_cast<std::size_t>(timeBaseSegmentedControl->selectedSegment()));
    restoreSettings();
}

void RootViewController::awakeFromNib() {
    setAutoFillBackground(true);
    QPalette grey = palette();
    // Starts from the palette loadView has set and replaces only the window colour, so the text
    // and button colours chosen there survive. Without setAutoFillBackground a child widget would
    // not paint this colour itself.
    grey.setColor(QPalette::Window, QColor::fromRgbF(0.65f, 0.65f, 0.65f, 1.0f));
    setPalette(grey);
}

void RootViewController::connectActions() {
    connect(selectVideoButton, &QPushButton::clicked, this, &RootViewController::selectVideoPressed);
    connect(selectFolderButton, &QPushButton::clicked, this, &RootViewController::selectFolderPressed);
    // The clicked segment's number is dropped here; the slot reads the selection back from the
    // control.
    connect(timeBaseSegmentedControl, &SegmentedControl::segmentClicked, this,
            &RootViewController::TCSegmentedControlSelection);
    connect(sessionClearButton, &QPushButton::clicked, this, &RootViewController::sessionClearPressed);
    connect(videoClearButton, &QPushButton::clicked, this, &RootViewController::videoClearPressed);
    connect(startClearButton, &QPushButton::clicked, this, &RootViewController::startClearPressed);
    connect(endClearButton, &QPushButton::clicked, this, &RootViewController::endClearPressed);
    // clicked, not toggled: only the user's press is an action.
    connect(useLastTCCheckBox_, &QCheckBox::clicked, this, &RootViewController::useLastTCbutton);
    connect(modeControl_, &SegmentedControl::segmentClicked, this, &RootViewController::modeButton);
    connect(runButton, &QPushButton::clicked, this, &RootViewController::runPressed);
    connect(abortButton, &QPushButton::clicked, this, &RootViewController::abortPressed);
    connect(clearConsoleButton_, &QPushButton::clicked, this, &RootViewController::clearConsole);
    connect(guideButton_, &QPushButton::clicked, this, &RootViewController::kestrinGuide);
    connect(guideDoneButton, &QPushButton::clicked, this, &RootViewController::doneWithGuideButton);
    connectReview();
    connectExtras();
    keepSettings();
}

void RootViewController::connectExtras() {
    connect(markerNamesComboBox_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 1 is the numbered entry, by the order in which loadView adds the items. Any other
        // index counts as plain, including the -1 of an empty selection.
        controller_->markerNamesChanged(index == 1 ? MarkerNames::Numbered : MarkerNames::Plain);
    });
    // Whichever box changed, the state of all three is sent, so the core gets a complete choice
    // and never has to merge a single change into an older one.
    auto exportsClicked = [this] {
        controller_->exportsChanged({csvCheckBox_->isChecked(), edlCheckBox_->isChecked(), otioCheckBox_->isChecked()});
    };
    for (QCheckBox* box : {csvCheckBox_.data(), edlCheckBox_.data(), otioCheckBox_.data()}) {
        connect(box, &QCheckBox::toggled, this, exportsClicked);
    }
    connect(useVideoTimecodeButton_, &QPushButton::clicked, this, [this] { controller_->useVideoTimecodePressed(); });
}

// setChecked does not emit clicked, the signal useLastTCbutton is connected to, so showing the
// core's decision is not sent back as a press.
void RootViewController::showScanToEnd(bool on) { useLastTCCheckBox_->setChecked(on); }

// Digits enter a timecode field from the right, as on a calculator, wherever the insertion point
// was put: a typed digit or a backspace acts at the end of the text. A selection is still
// replaced (or deleted) as selected.
bool RootViewController::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // The filter runs before the field handles the key. Moving the insertion point to the end is
    // enough, because the event then goes on to the field, which inserts or deletes there. With
    // the cursor after the first 01 of 01:00:00:00, a typed 5 lands behind the last 0.
    if (edit && event->type() == QEvent::KeyPress && !edit->hasSelectedText()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys such as Shift or the arrows carry no single digit as text, so they leave the
        // insertion point where the user put it.
        const bool digit = key->text().size() == 1 && key->text().front().isDigit();
        if (digit || key->key() == Qt::Key_Backspace) edit->end(false);
    }
    return QWidget::eventFilter(watched, event);
}

void RootViewController::showFileTimecode(const std::optional<std::string>& timecode) {
    useVideoTimecodeButton_->setToolTip(timecode ? QStringLiteral("Type %1, the timecode the video carries, into Video start")
                                                       .arg(QString::fromStdString(*timecode))
                                                 : QStringLiteral("The video carries no timecode of its own"));
}

void RootViewController::showMarkerNames(MarkerNames names) {
    const QSignalBlocker quiet(markerNamesComboBox_);
    markerNamesComboBox_->setCurrentIndex(names == MarkerNames::Numbered ? 1 : 0);
}

void RootViewController::showExports(const ExportChoice& exports) {
    for (auto [box, on] : {std::pair{csvCheckBox_.data(), exports.csv}, std::pair{edlCheckBox_.data(), exports.edl},
                           std::pair{otioCheckBox_.data(), exports.otio}}) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    reviewPanel_->showExports(exports);
}

void RootViewController::connectReview() {
    connect(reviewCheckBox_, &QCheckBox::toggled, this, [this](bool on) { controller_->reviewBeforeWritingChanged(on); });
    ReviewPanel* panel = reviewPanel_;
    connect(panel, &ReviewPanel::tickToggled, this, [this](std::size_t i, bool on) { controller_->reviewTicked(i, on); });
    connect(panel, &ReviewPanel::importantToggled, this, [this](std::size_t i) { controller_->reviewImportantToggled(i); });
    connect(panel, &ReviewPanel::splitToggled, this, [this](std::size_t i) { controller_->reviewSplitToggled(i); });
    connect(panel->tempoPanel(), &TempoPanel::tempoChosen, this,
            [this](std::optional<TempoChoice> choice) { controller_->reviewTempoChosen(std::move(choice)); });
    connect(panel, &ReviewPanel::nudged, this, [this](std::size_t i, std::int64_t d) { controller_->reviewNudged(i, d); });
    connect(panel, &ReviewPanel::cutAdded, this, [this](std::int64_t frame) { controller_->reviewCutAdded(frame); });
    connect(panel, &ReviewPanel::cutRemoved, this, [this](std::size_t i) { controller_->reviewCutRemoved(i); });
    connect(panel, &ReviewPanel::hitDropped, this, [this](std::int64_t frame) { controller_->reviewHitDropped(frame); });
    connect(panel, &ReviewPanel::cueInMarked, this, [this](std::int64_t frame) { controller_->reviewCueIn(frame); });
    connect(panel, &ReviewPanel::cueOutMarked, this, [this](std::int64_t frame) { controller_->reviewCueOut(frame); });
    const SpotPanel* spot = panel->spotPanel();
    connect(spot, &SpotPanel::hitRenamed, this, [this](std::size_t i, const QString& name) { controller_->reviewHitRenamed(i, name.toStdString()); });
    connect(spot, &SpotPanel::hitRemoved, this, [this](std::size_t i) { controller_->reviewHitRemoved(i); });
    connect(spot, &SpotPanel::cueTitled, this, [this](std::size_t i, const QString& t) { controller_->reviewCueTitled(i, t.toStdString()); });
    connect(spot, &SpotPanel::cueNoted, this, [this](std::size_t i, const QString& n) { controller_->reviewCueNoted(i, n.toStdString()); });
    connect(spot, &SpotPanel::cueRemoved, this, [this](std::size_t i) { controller_->reviewCueRemoved(i); });
    connect(spot, &SpotPanel::reelChosen, this, [this](int reel) { controller_->reviewReelChanged(reel); });
    connect(panel, &ReviewPanel::writePressed, this, [this] { controller_->reviewWritePressed(); });
    connect(panel, &ReviewPanel::discardPressed, this, [this] { controller_->reviewDiscardPressed(); });
    connect(panel, &ReviewPanel::thumbnailWanted, this, [this](std::int64_t frame) { controller_->thumbnailWanted(frame); });
    connect(panel, &ReviewPanel::previewWanted, this, [this](std::int64_t frame) { controller_->previewWanted(frame); });
    connect(panel, &ReviewPanel::playingSilently, this,
            [this](Silence why) { controller_->reviewPlayingSilently(why == Silence::NoSoundTrack); });
    // The review's own threshold field and export boxes stand for the folded setup's.
    connect(panel, &ReviewPanel::thresholdTyped, this, [this](const QString& text) { modeSensitivityTextField->setText(text); });
    connect(panel, &ReviewPanel::exportsChosen, this, [this](bool csv, bool edl, bool otio) {
        csvCheckBox_->setChecked(csv);
        edlCheckBox_->setChecked(edl);
        otioCheckBox_->setChecked(otio);
    });
    connect(setupSummary_, &QPushButton::clicked, this, [this] { showSetup(!isSetupShown()); });
    // A threshold dragged on the strip is typed into the sensitivity field, which the job reads.
    connect(panel, &ReviewPanel::thresholdChosen, this,
            [this](std::int32_t threshold) { modeSensitivityTextField->setText(QString::number(threshold)); });
}

// Each control as the core's phase has it: running, the job controls are off; under review
// only the name, the folder (to mend a refused write) and the threshold stay open.
void RootViewController::applyControlStates() {
    const ControlStates& c = controls_;
    selectVideoButton->setEnabled(c.videoButton);
    selectFolderButton->setEnabled(c.folderButton);
    midiFileNameTextField->setEnabled(c.name);
    timeBaseSegmentedControl->setEnabled(c.rate);
    for (TimecodeField f : kTimecodeFields) view_.field(f)->setEnabled(c.timecodes);
    for (QWidget* w : {sessionClearButton.data(), videoClearButton.data(), startClearButton.data(), endClearButton.data()}) {
        w->setEnabled(c.timecodes);
    }
    runButton->setEnabled(c.run);
    modeControl_->setEnabled(c.modes);
    modeSensitivityTextField->setEnabled(c.sensitivity);
    for (QWidget* w : std::initializer_list<QWidget*>{markerNamesComboBox_, ignoreRegionTextField_, minShotSpinBox_,
                                                      markTransitionsCheckBox_}) {
        w->setEnabled(c.jobSettings);
    }
    // The files written beside the marker file are still open to choice while the cuts are
    // reviewed: they are written with them.
    for (QWidget* w : std::initializer_list<QWidget*>{csvCheckBox_, edlCheckBox_, otioCheckBox_}) w->setEnabled(c.exports);
    useVideoTimecodeButton_->setEnabled(c.useVideoTimecode);
    for (auto [action, on] : {std::pair{openVideoAction_.data(), c.videoMenu}, std::pair{compareAction_.data(), c.compare},
                              std::pair{resetAction_.data(), c.reset}}) {
        if (action) action->setEnabled(on);
    }
    if (spottingListAction_) spottingListAction_->setEnabled(spottingListAvailable());
    abortButton->setEnabled(c.busy);
    if (c.busy) {
        runSpinner->startAnimation();
    } else {
        runSpinner->stopAnimation();
    }
}

void RootViewController::showControls(const ControlStates& states) {
    controls_ = states;
    applyControlStates();
}

void RootViewController::setMenuCommands(QAction* openVideo, QAction* compare, QAction* reset) {
    openVideoAction_ = openVideo;
    compareAction_ = compare;
    resetAction_ = reset;
    applyControlStates();
}

void RootViewController::showReview(const Review* review) {
    const bool opening = review && !reviewing_;
    const bool closing = !review && reviewing_;
    reviewing_ = review != nullptr;
    reviewPanel_->showReview(review);
    if (opening || closing) {
        setupShown_ = false;
        layOutForReview();
    }
    // The pictures and signal a review held were freed across the threads that decoded them;
    // the C library keeps such memory for reuse unless asked to give it back.
    if (closing) ::malloc_trim(0);
    if (reviewing_) setupSummary_->setText(setupSummaryText());
    if (opening) reviewPanel_->cutTable()->setFocus();
    applyControlStates();
}

// A review takes the window's main area: the setup folds into its summary line and the console
// sits under the preview; without one, each goes back to its place.
void RootViewController::layOutForReview() {
    if (reviewing_) {
        reviewPanel_->dockBesideList(consoleGroup_);
        consoleOutput->setMinimumHeight(60);
    } else {
        resultsColumn_->insertWidget(1, consoleGroup_, 1);
        consoleOutput->setMinimumHeight(120);
    }
    consoleGroup_->show();
    // Once the console has its new size, its latest lines in view.
    QTimer::singleShot(0, consoleOutput, [console = consoleOutput] {
        console->verticalScrollBar()->setValue(console->verticalScrollBar()->maximum());
    });
    reviewGroup_->setVisible(reviewing_);
    setupSummary_->setVisible(reviewing_);
    setupColumn_->setVisible(!reviewing_ || setupShown_);
    runGroup_->setVisible(!reviewing_ || setupShown_);
}

QPushButton* RootViewController::setupSummary() const { return setupSummary_; }

bool RootViewController::isSetupShown() const { return !reviewing_ || setupShown_; }

void RootViewController::showSetup(bool shown) {
    if (!reviewing_) return;
    setupShown_ = shown;
    layOutForReview();
    setupSummary_->setText(setupSummaryText());
}

QString RootViewController::setupSummaryText() const {
    auto plain = [](QString text) { return text.remove(QLatin1Char('&')).remove(QLatin1Char(':')); };
    const QString video = QFileInfo(videoPathField_->text()).fileName();
    const QString folder = QFileInfo(folderPathField_->text()).fileName();
    const QString name = midiFileNameTextField->text().isEmpty() ? midiFileNameTextField->placeholderText() : midiFileNameTextField->text();
    const int rate = timeBaseSegmentedControl->selectedSegment();
    const int mode = modeControl_->selectedSegment();
    QStringList parts;
    parts << QStringLiteral("%1 → %2/%3.mid").arg(video, folder, name);
    if (rate >= 0) parts << timeBaseSegmentedControl->segment(rate)->text() + QStringLiteral(" fps");
    parts << QStringLiteral("session %1").arg(sessionStartTextField->text())
          << QStringLiteral("video %1").arg(videoStartTextField->text())
          << QStringLiteral("scan %1 to %2").arg(startTextField->text(), endTextField->text());
    if (mode >= 0) {
        QString m = modeControl_->segment(mode)->text();
        if (kScanModes[static_cast<std::size_t>(mode)].mode != ScanMode::SeekKeyFrames) {
            m += QStringLiteral(", ") + plain(sensitivityLabel_->text()).toLower() + QStringLiteral(" ") + modeSensitivityTextField->text();
        }
        parts << m;
    }
    return QStringLiteral("%1  %2   (%3)")
        .arg(setupShown_ ? QStringLiteral("▾") : QStringLiteral("▸"), parts.join(QStringLiteral("  ·  ")),
             setupShown_ ? QStringLiteral("click to fold the setup") : QStringLiteral("click to show the setup"));
}

void RootViewController::showThumbnail(std::int64_t videoFrame, const Picture& picture) {
    reviewPanel_->showThumbnail(videoFrame, picture);
}

void RootViewController::showPreview(std::int64_t videoFrame, const Picture& picture) {
    reviewPanel_->showPreview(videoFrame, picture);
}

void RootViewController::videoChosen(const QString& file) {
    controller_->videoChosen(localPath(file));
    // The folder is remembered whatever the core makes of the file. For /media/reel1.mov it is
    // /media, while folderChosen stores the chosen folder itself.
    rememberFolder(QStringLiteral("folders/video"), QFileInfo(file).absolutePath(), lastVideoFolder_);
}

void RootViewController::folderChosen(const QString& folder) {
    controller_->folderChosen(localPath(folder));
    rememberFolder(QStringLiteral("folders/markers"), folder, lastMarkerFolder_);
}

// The core may refuse a file it cannot measure; the fields show what the job holds, scrolled
// to the end of a long path, where its name is.
void RootViewController::showChosenPaths(const QString& video, const QString& folder) {
    for (auto [field, path] : {std::pair{videoPathField_.data(), video}, std::pair{folderPathField_.data(), folder}}) {
        field->setText(path);
        field->setToolTip(path);
        field->end(false);
    }
    // The marker file is named after the video until the user names it.
    const QString stem = QFileInfo(video).completeBaseName();
    midiFileNameTextField->setPlaceholderText(stem.isEmpty() ? QStringLiteral("e.g. reel1_cuts") : stem);
    if (reviewing_) setupSummary_->setText(setupSummaryText());
}

void RootViewController::showMode(ScanMode mode) {
    modeControl_->setSelectedSegment(static_cast<int>(mode));
    rememberMode(mode);
    // One field, two knobs: the comparison's sensitivity and the shot detector's threshold.
    const bool shots = mode == ScanMode::DetectShots;
    sensitivityLabel_->setText(shots ? QStringLiteral("Thresh&old:") : QStringLiteral("Sens&itivity:"));
    modeSensitivityTextField->setToolTip(
        shots ? QStringLiteral("How far a frame must stand out from its neighbours to be a cut (default 12); higher finds fewer")
              : QStringLiteral("Least change of a colour level that counts as a cut (default 10)"));
    ignoreRegionLabel_->setVisible(shots);
    ignoreRegionTextField_->setVisible(shots);
    minShotLabel_->setVisible(shots);
    minShotSpinBox_->setVisible(shots);
    markTransitionsCheckBox_->setVisible(shots);
}

void RootViewController::showPanel(PanelKind kind) {
    const bool video = kind == PanelKind::Video;
    // The panel may answer after this window is gone, so the callback holds a QPointer, which
    // turns null with the window, and not a bare this.
    QPointer<RootViewController> self(this);
    showOpenPanel(kind, window(), video ? lastVideoFolder_ : lastMarkerFolder_, [self, video](const QString& path) {
        if (!self) return;
        if (video) {
            self->videoChosen(path);
        } else {
            self->folderChosen(path);
        }
    });
}

void RootViewController::selectVideoPressed() { selectVideo(); }
void RootViewController::OpenVideoMenuItem() { selectVideo(); }
void RootViewController::selectVideo() { showPanel(PanelKind::Video); }
void RootViewController::selectFolderPressed() { showPanel(PanelKind::Folder); }
// The menu command asks for a different kind of panel from the button's, but both answers end in
// folderChosen, since showPanel tells only Video from the rest.
void RootViewController::SelectFolderMenuItem() { showPanel(PanelKind::FolderWithCreate); }

void RootViewController::TCSegmentedControlSelection() {
    const auto row = static_cast<std::size_t>(timeBaseSegmentedControl->selectedSegment());
    controller_->TCSegmentedControlSelection(row);
    view_.showRate(row);  // the fields' separators follow the rate
}
void RootViewController::controlTextDidChange(TimecodeField field, const QString& text) {
    controller_->controlTextDidChange(field, text.toStdString());
}
void RootViewController::controlTextDidEndEditing() { controller_->controlTextDidEndEditing(); }
void RootViewController::sessionClearPressed() { controller_->sessionClearPressed(); }
void RootViewController::videoClearPressed() { controller_->videoClearPressed(); }
void RootViewController::startClearPressed() { controller_->startClearPressed(); }
void RootViewController::endClearPressed() { controller_->endClearPressed(); }

void RootViewController::useLastTCbutton() {
    // On and mixed both count as on.
    const auto* box = qobject_cast<const QCheckBox*>(sender());
    const auto* button = qobject_cast<const QAbstractButton*>(sender());
    const bool on = box ? box->checkState() != Qt::Unchecked : button && button->isChecked();
    controller_->useLastTCbutton(on);
}

void RootViewController::modeButton(int segment) {
    // A segment number outside the table, such as -1 for none, is ignored and never used as an
    // index.
    if (segment >= 0 && segment < static_cast<int>(kScanModes.size())) controller_->modeButton(kScanModes[segment].mode);
}

void RootViewController::runPressed() {
    if (midiFileNameTextField->text().isEmpty() && controller_->video()) {
        midiFileNameTextField->setText(midiFileNameTextField->placeholderText());
    }
    controller_->runPressed();
}
void RootViewController::abortPressed() { controller_->abortPressed(); }
void RootViewController::clearConsole() { controller_->clearConsole(); }

void RootViewController::kestrinGuide() { guideSheet->open(); }
void RootViewController::doneWithGuideButton() { guideSheet->done(1); }

void RootViewController::dragEnterEvent(QDragEnterEvent* event) {
    if (controls_.videoMenu && !droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void RootViewController::dropEvent(QDropEvent* event) {
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    const std::filesystem::path path = localPath(file);
    QPointer<RootViewController> self(this);
    std::thread([gate = dropGate_, path, file, self] {
        std::error_code ec;
        const bool folder = std::filesystem::is_directory(path, ec);
        std::lock_guard guard(gate->lock);
        if (!gate->queue || folder) return;
        gate->queue->post([self, file] {
            if (self) self->videoChosen(file);
        });
    }).detach();
}

}  // namespace kestrin
