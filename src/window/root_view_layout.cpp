// The window's content as an interface description would give it: the controls, grouped in the
// order of the job, with their labels, tab order and sizes. No behaviour here.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "timecode/timecode.h"
#include "window/display_font.h"
#include "window/guide_sheet.h"
#include "window/review_panel.h"
#include "window/root_view_controller.h"
#include "window/run_spinner.h"
#include "window/segmented_control.h"

namespace kestrin {
namespace {

// Builds the window's content in one pass: the colours, the groups with their controls, the
// columns that hold them and, last, the order in which Tab visits them. Small helpers make a
// widget, give it an object name and hand it back with its own type, so loadView can store it in a
// member in one statement. Those members are how other controller code reaches the controls, so
// loadView has to run before anything reads or sets one. Signals are not connected here; only
// starting states such as hidden or disabled are set. Parents own the widgets, so nothing is
// deleted by hand.
template <typename W>
W* named(W* widget, const char* name) {
    // Object names are what findChild and style sheets match on, so renaming one can break a
    // lookup that the compiler does not check.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton* button(const QString& title, const char* name, const QString& tip, QWidget* parent) {
    auto* b = named(new QPushButton(title, parent), name);
    b->setToolTip(tip);
    // Qt makes buttons inside a dialog auto-default, and Return would then press one of them; this
    // rules that out wherever the view is placed.
    b->setAutoDefault(false);
    return b;
}

// A field that only shows something (a chosen path, the cut count): click to select and copy,
// but not a stop on the way through the job with Tab.
QLineEdit* readout(const char* name, const QString& placeholder, QWidget* parent) {
    auto* f = named(new QLineEdit(parent), name);
    f->setReadOnly(true);
    f->setPlaceholderText(placeholder);
    // ClickFocus leaves the field out of the Tab chain, which is why the readouts are missing from
    // the order array at the end of loadView.
    f->setFocusPolicy(Qt::ClickFocus);
    f->setAcceptDrops(false);
    return f;
}

// The width is fixed from font metrics, so a field does not change size as its text does. The
// accessible name is passed in because the field itself carries no text that says which timecode
// it holds.
QLineEdit* timecodeField(const char* name, const QString& accessible, QWidget* parent) {
    auto* f = named(new QLineEdit(parent), name);
    f->setAccessibleName(accessible);
    f->setAlignment(Qt::AlignCenter);
    // A dropped video goes to the window, not into a field as text.
    f->setAcceptDrops(false);
    // Measured in the font that displayFont picks for a timecode's text, not in the field's
    // current font, so the width fits what is meant to be shown in it.
    const QFontMetrics metrics(displayFont(Timecode::tcToString(Timecode())));
    // The sample has one digit more than 00:00:00:00, which leaves a character to spare; the 16
    // pixels make room for the frame and the margins.
    f->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("00:00:00:000")) + 16);
    return f;
}

// The buddy gives the ampersand in the text its meaning: Alt with the marked letter moves the
// focus to that control. Without a buddy QLabel would show the ampersand as it is.
QLabel* label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

}  // namespace

void RootViewController::loadView() {
    // Dark text on light controls whatever the desktop's colour scheme, as the grey is fixed.
    QPalette look = palette();
    // setColor without a group sets the active, inactive and disabled colours together, so each
    // Disabled colour has to come after the general one for its role. The other way round, the
    // general call would overwrite it and disabled controls would look enabled.
    look.setColor(QPalette::WindowText, QColor(0x14, 0x14, 0x14));
    look.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    look.setColor(QPalette::Button, QColor(0xe4, 0xe4, 0xe4));
    look.setColor(QPalette::ButtonText, QColor(0x14, 0x14, 0x14));
    look.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    look.setColor(QPalette::Base, QColor(0xfb, 0xfb, 0xfb));
    look.setColor(QPalette::Disabled, QPalette::Base, QColor(0xd6, 0xd6, 0xd6));
    look.setColor(QPalette::Text, QColor(Qt::black));
    look.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6a, 0x6a, 0x6a));
    look.setColor(QPalette::PlaceholderText, QColor(0x7a, 0x7a, 0x7a));
    look.setColor(QPalette::Highlight, QColor(0x35, 0x60, 0x8c));
    look.setColor(QPalette::HighlightedText, QColor(Qt::white));
    // The child widgets made below inherit this palette. Roles not set above keep the value they
    // had in the palette it was copied from.
    setPalette(look);
    // A drag over a child that refuses drops is offered to its parent, so turning drops off in the
    // text fields lets the window receive a video wherever it is let go.
    setAcceptDrops(true);

    // Video, destination and name.
    auto* files = new QGroupBox(QStringLiteral("Video and marker file"), this);
    // The files group is passed as parent, so it owns its controls from the start; the grid
    // further down only places them.
    selectVideoButton = button(QStringLiteral("Choose Video…"), "selectVideoButton",
                               QStringLiteral("Choose the video to scan (or drop it onto the window)"), files);
    selectFolderButton = button(QStringLiteral("Choose Folder…"), "selectFolderButton",
                                QStringLiteral("Choose the folder that receives the marker file"), files);
    videoPathField_ = readout("videoPathField", QStringLiteral("No video chosen"), files);
    folderPathField_ = readout("folderPathField", QStringLiteral("No destination folder chosen"), files);
    midiFileNameTextField = named(new QLineEdit(files), "midiFileNameTextField");
    midiFileNameTextField->setPlaceholderText(QStringLiteral("e.g. reel1_cuts"));
    midiFileNameTextField->setAcceptDrops(false);
    midiFileNameTextField->setAccessibleName(QStringLiteral("Marker file name"));
    markerNamesComboBox_ = named(new QComboBox(files), "markerNamesComboBox");
    // The position matters, not just the text: the settings keep this box's index, 0 for \"x\" and
    // 1 for \"numbered\". Swapping the two items would turn a stored choice into the other one.
    markerNamesComboBox_->addItem(QStringLiteral("x"));
    markerNamesComboBox_->addItem(QStringLiteral("numbered"));
    markerNamesComboBox_->setToolTip(QStringLiteral("What each marker says: \"x\", or \"Cut 012 01:00:04:10\" and \"Video start\""));
    csvCheckBox_ = named(new QCheckBox(QStringLiteral("CSV"), files), "csvCheckBox");
    edlCheckBox_ = named(new QCheckBox(QStringLiteral("EDL"), files), "edlCheckBox");
    otioCheckBox_ = named(new QCheckBox(QStringLiteral("OTIO"), files), "otioCheckBox");
    csvCheckBox_->setToolTip(QStringLiteral("Also write the markers as a spreadsheet (name.csv)"));
    edlCheckBox_->setToolTip(QStringLiteral("Also write a CMX 3600 edit decision list, an event per shot (name.edl)"));
    otioCheckBox_->setToolTip(QStringLiteral("Also write an OpenTimelineIO timeline, a clip per shot (name.otio)"));
    // These controls share one grid cell through a row of their own, so their widths do not set
    // the grid's columns. The stretch at the end keeps them packed to the left.
    auto* extras = new QHBoxLayout;
    extras->addWidget(markerNamesComboBox_);
    extras->addSpacing(12);
    extras->addWidget(new QLabel(QStringLiteral("also:"), files));
    extras->addWidget(csvCheckBox_);
    extras->addWidget(edlCheckBox_);
    extras->addWidget(otioCheckBox_);
    extras->addStretch(1);
    auto* filesGrid = new QGridLayout(files);
    filesGrid->addWidget(selectVideoButton, 0, 0);
    // The path fields span columns 1 and 2, so they end level with the .mid suffix, which has
    // column 2 to itself beside the name field.
    filesGrid->addWidget(videoPathField_, 0, 1, 1, 2);
    filesGrid->addWidget(selectFolderButton, 1, 0);
    filesGrid->addWidget(folderPathField_, 1, 1, 1, 2);
    filesGrid->addWidget(label(QStringLiteral("Marker file &name:"), midiFileNameTextField, files), 2, 0, Qt::AlignRight);
    filesGrid->addWidget(midiFileNameTextField, 2, 1);
    filesGrid->addWidget(new QLabel(QStringLiteral(".mid"), files), 2, 2);
    filesGrid->addWidget(label(QStringLiteral("&Markers:"), markerNamesComboBox_, files), 3, 0, Qt::AlignRight);
    filesGrid->addLayout(extras, 3, 1, 1, 2);
    // Column 1 takes the spare width, so long paths and names gain room while the buttons and
    // labels keep their natural size.
    filesGrid->setColumnStretch(1, 1);

    // Frame rate, first of the timecodes' group: it decides which labels exist.
    auto* rate = new QWidget(this);
    QStringList rateLabels;
    // The segments follow the table's order, so a segment's index is also its row in
    // FrameRateTable. The settings store that index, so inserting a rate in the middle of the
    // table would change what an earlier stored number selects.
    for (const FrameRate& r : FrameRateTable) rateLabels << QString::fromLatin1(r.label);
    timeBaseSegmentedControl = named(new SegmentedControl(rateLabels, rate), "timeBaseSegmentedControl");
    timeBaseSegmentedControl->setToolTip(QStringLiteral("Frames per second; choosing a video selects its own rate"));
    auto* rateRow = new QHBoxLayout(rate);
    // Without margins of its own the row lines up with the timecode rows it is placed above.
    rateRow->setContentsMargins(0, 0, 0, 0);
    rateRow->addWidget(timeBaseSegmentedControl);
    rateRow->addWidget(new QLabel(QStringLiteral("fps"), rate));
    rateRow->addStretch(1);

    // The four timecodes, each with its clear button, and the use-last-timecode toggle.
    auto* timecodes = new QGroupBox(QStringLiteral("Frame rate and timecodes"), this);
    sessionStartTextField = timecodeField("sessionStartTextField", QStringLiteral("Session start"), timecodes);
    videoStartTextField = timecodeField("videoStartTextField", QStringLiteral("Video start"), timecodes);
    startTextField = timecodeField("startTextField", QStringLiteral("Scan start"), timecodes);
    endTextField = timecodeField("endTextField", QStringLiteral("Scan end"), timecodes);
    sessionClearButton = button(QStringLiteral("Clear"), "sessionClearButton",
                                QStringLiteral("Set the session start to 00:00:00:00"), timecodes);
    videoClearButton = button(QStringLiteral("Clear"), "videoClearButton",
                              QStringLiteral("Set the video start to 00:00:00:00"), timecodes);
    startClearButton = button(QStringLiteral("Clear"), "startClearButton",
                              QStringLiteral("Set the scan start to 00:00:00:00"), timecodes);
    endClearButton = button(QStringLiteral("Clear"), "endClearButton",
                            QStringLiteral("Set the scan end to 00:00:00:00"), timecodes);
    useLastTCCheckBox_ = named(new QCheckBox(QStringLiteral("Scan to the &end of the video"), timecodes),
                               "useLastTCCheckBox");
    useLastTCCheckBox_->setToolTip(QStringLiteral("Set the scan end to the video start plus the video's length"));
    auto* tcGrid = new QGridLayout(timecodes);
    // Ties each label and tooltip to its field and clear button, so the loop below can lay out the
    // rows alike. The table copies the pointers, so it has to come after the fields and buttons
    // are made.
    const struct {
        const char* title;
        const char* tip;
        QLineEdit* field;
        QPushButton* clear;
    } rows[] = {
        {"&Session start:", "Where the sequencer session begins; the marker file counts from here",
         sessionStartTextField, sessionClearButton},
        {"&Video start:", "Timecode of the video's first frame", videoStartTextField, videoClearButton},
        {"Scan st&art:", "First frame to search for cuts", startTextField, startClearButton},
        {"Scan en&d:", "Where the search stops", endTextField, endClearButton},
    };
    // Grid row 0 is left for the frame rate, hence r + 1: the scan end, at r = 3, lands in row 4,
    // and the two controls below it use rows 5 and 6. The bound has to match the number of
    // entries, and another entry would also push those two down.
    for (int r = 0; r < 4; ++r) {
        const QString tip = QString::fromUtf8(rows[r].tip);
        QLabel* title = label(QString::fromUtf8(rows[r].title), rows[r].field, timecodes);
        title->setToolTip(tip);
        // The label shows the plain tip and the field adds how to type, so the video start's field
        // reads \"Timecode of the video's first frame. Type digits; they enter from the right\".
        rows[r].field->setToolTip(tip + QStringLiteral(". Type digits; they enter from the right"));
        tcGrid->addWidget(title, r + 1, 0, Qt::AlignRight);
        tcGrid->addWidget(rows[r].field, r + 1, 1);
        tcGrid->addWidget(rows[r].clear, r + 1, 2);
    }
    useVideoTimecodeButton_ = button(QStringLiteral("Use the video's timecode"), "useVideoTimecodeButton",
                                     QStringLiteral("Type the timecode the video carries into Video start"), timecodes);
    // Off at first, as no video has been chosen yet that could carry a timecode.
    useVideoTimecodeButton_->setEnabled(false);
    // The rate widget was made as a child of the view; adding it to this grid makes the timecodes
    // group its parent.
    tcGrid->addWidget(rate, 0, 0, 1, 4);
    tcGrid->addWidget(useLastTCCheckBox_, 5, 1, 1, 2, Qt::AlignLeft);
    tcGrid->addWidget(useVideoTimecodeButton_, 6, 1, 1, 2, Qt::AlignLeft);
    // Column 3 holds no control of its own and takes the spare width, which keeps the labels,
    // fields and clear buttons together on the left.
    tcGrid->setColumnStretch(3, 1);

    // Mode and sensitivity.
    auto* mode = new QGroupBox(QStringLiteral("Scan mode"), this);
    QStringList modeTitles;
    // The segments take their order from kScanModes, but the names and tooltips below go to
    // segments 0, 1 and 2 by position. Reordering that table without these lines would describe
    // the wrong mode.
    for (const ScanModeInfo& m : kScanModes) modeTitles << QString::fromLatin1(m.title);
    modeControl_ = named(new SegmentedControl(modeTitles, mode), "modeControl");
    modeControl_->segment(0)->setObjectName(QStringLiteral("compareFramesButton"));
    modeControl_->segment(0)->setToolTip(QStringLiteral("Decode every frame and compare colour levels by a fixed rule: hard cuts in any video, "
                       "though fades, flashes and fast motion may mark too"));
    modeControl_->segment(1)->setObjectName(QStringLiteral("seekKeyframesButton"));
    modeControl_->segment(1)->setToolTip(QStringLiteral("Read only the key frames' timing: fast, for files cut on key frames (an edit exported "
                       "with a key frame at every cut); finds nothing else"));
    // One field serves two settings: the threshold while shots are being detected and the
    // sensitivity otherwise. Code that sets its text therefore has to choose the mode first, as
    // restoring the settings does.
    modeSensitivityTextField = named(new QLineEdit(mode), "modeSensitivityTextField");
    modeSensitivityTextField->setAcceptDrops(false);
    modeSensitivityTextField->setAlignment(Qt::AlignRight);
    // Wide enough for five digits in the view's own font, plus room for the frame.
    modeSensitivityTextField->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("00000")) + 16);
    modeControl_->segment(2)->setObjectName(QStringLiteral("detectShotsButton"));
    modeControl_->segment(2)->setToolTip(
        QStringLiteral("Decode every frame and find the frames that stand out from their neighbours: for edited real "
                       "footage (films, trailers, game cinematics); no marker for fades, dissolves or flashes"));
    sensitivityLabel_ = label(QStringLiteral("Sens&itivity:"), modeSensitivityTextField, mode);
    ignoreRegionTextField_ = named(new QLineEdit(mode), "ignoreRegionTextField");
    ignoreRegionTextField_->setAcceptDrops(false);
    ignoreRegionTextField_->setPlaceholderText(QStringLiteral("X,Y,W,H in %"));
    // The example reads as left 0, top 85, width 100 and height 15: a strip across the full width
    // that starts 85 percent down and reaches the bottom edge, as 85 + 15 = 100.
    ignoreRegionTextField_->setToolTip(
        QStringLiteral("Part of the picture to leave out, in percent: e.g. 0,85,100,15 for burnt-in timecode at the bottom"));
    // Sized for the longest whole-number entry, with three digits in each of the four places.
    ignoreRegionTextField_->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("100,100,100,100")) + 16);
    ignoreRegionLabel_ = label(QStringLiteral("I&gnore:"), ignoreRegionTextField_, mode);
    minShotSpinBox_ = named(new QSpinBox(mode), "minShotSpinBox");
    // Set before the value, because a spin box limits its value to the range in force and starts
    // out with 99 as its maximum. The limits also hold for a stored value: 0 would become 1 and
    // 5000 would become 999.
    minShotSpinBox_->setRange(1, 999);
    // Taken from a default ShotSettings instead of a number written here, so the box starts with
    // the same figure that resetting to the defaults puts back.
    minShotSpinBox_->setValue(ShotSettings{}.minShotFrames);
    // The suffix is display only; value() still returns the bare number of frames.
    minShotSpinBox_->setSuffix(QStringLiteral(" f"));
    minShotSpinBox_->setToolTip(QStringLiteral("Frames a shot lasts at least: of two cuts closer than this, the weaker is no cut"));
    minShotLabel_ = label(QStringLiteral("Shortest s&hot:"), minShotSpinBox_, mode);
    markTransitionsCheckBox_ = named(new QCheckBox(QStringLiteral("Mark transitions"), mode), "markTransitionsCheckBox");
    markTransitionsCheckBox_->setToolTip(
        QStringLiteral("Also mark each dissolve and fade on its first frame, named such as \"Dissolve 12f\"; they are never cuts"));
    auto* knobRow = new QHBoxLayout;
    knobRow->addWidget(sensitivityLabel_);
    knobRow->addWidget(modeSensitivityTextField);
    knobRow->addSpacing(16);
    knobRow->addWidget(ignoreRegionLabel_);
    knobRow->addWidget(ignoreRegionTextField_);
    knobRow->addStretch(1);
    // The shot detector's own settings on a line of their own, so the setup stays narrow enough
    // for a laptop's screen beside the console.
    auto* shotRow = new QHBoxLayout;
    shotRow->addWidget(minShotLabel_);
    shotRow->addWidget(minShotSpinBox_);
    shotRow->addSpacing(16);
    shotRow->addWidget(markTransitionsCheckBox_);
    shotRow->addStretch(1);
    auto* modeColumn = new QVBoxLayout(mode);
    auto* modeRow = new QHBoxLayout;
    // The row exists for its stretch: placed straight into the column, the mode control could be
    // widened to the full group.
    modeRow->addWidget(modeControl_);
    modeRow->addStretch(1);
    modeColumn->addLayout(modeRow);
    modeColumn->addLayout(knobRow);
    modeColumn->addLayout(shotRow);

    // Run, Abort and how the run is going.
    auto* run = new QGroupBox(QStringLiteral("Run"), this);
    runButton = button(QStringLiteral("Run"), "runButton", QStringLiteral("Scan the video and write the marker file (Ctrl+R)"), run);
    // The shortcut is set after the text because a button's setText replaces its shortcut with
    // whatever the new text defines. Code that changes this label later has to set Ctrl+R again;
    // the same goes for Abort and Esc.
    runButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // Run and Abort share this minimum, so the two short labels give buttons of similar width.
    runButton->setMinimumWidth(76);
    abortButton = button(QStringLiteral("Abort"), "abortButton", QStringLiteral("Stop the scan; no file is written (Esc)"), run);
    abortButton->setShortcut(QKeySequence(Qt::Key_Escape));
    abortButton->setMinimumWidth(76);
    runSpinner = named(new RunSpinner(run), "runSpinner");
    progressBar = named(new QProgressBar(run), "progressBar");
    // Each percent is divided into kProgressSteps steps, so the bar can move by less than one
    // percent at a time. The text still shows a percentage of the range: a value of 50 *
    // kProgressSteps reads 50%.
    progressBar->setRange(0, 100 * WidgetView::kProgressSteps);
    progressBar->setValue(0);
    progressBar->setFormat(QStringLiteral("%p%"));
    // Made without a placeholder because it is given a text at once: the count starts at 0 and not
    // blank.
    progressTextField = readout("progressTextField", QString(), run);
    progressTextField->setText(QStringLiteral("0"));
    progressTextField->setAlignment(Qt::AlignRight);
    // Fixed at six digits, so the row does not shift as the count grows during a run.
    progressTextField->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("000000")) + 16);
    reviewCheckBox_ = named(new QCheckBox(QStringLiteral("Re&view cuts before writing"), run), "reviewCheckBox");
    reviewCheckBox_->setToolTip(QStringLiteral("See the detector's signal and the cuts, fix them, then write the marker file"));
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(runButton);
    runRow->addWidget(abortButton);
    runRow->addWidget(runSpinner);
    runRow->addStretch(1);
    runRow->addWidget(label(QStringLiteral("Cuts:"), progressTextField, run));
    runRow->addWidget(progressTextField);
    auto* runColumn = new QVBoxLayout(run);
    runColumn->addLayout(runRow);
    runColumn->addWidget(reviewCheckBox_);
    runColumn->addWidget(progressBar);

    // The console, its clear control and the guide.
    auto* console = new QGroupBox(QStringLiteral("Console"), this);
    consoleOutput = named(new QPlainTextEdit(console), "consoleOutput");
    consoleOutput->setReadOnly(true);
    // Comes after setReadOnly, which chooses interaction flags itself and would replace these.
    // Keyboard selection lets messages be selected and copied without a mouse.
    consoleOutput->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Lets Tab move on from the console to its buttons, as the order at the end of loadView
    // expects.
    consoleOutput->setTabChangesFocus(true);
    consoleOutput->setAcceptDrops(false);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The style hint matters when the named family cannot be found: Qt then looks for another font
    // of fixed width, which keeps columns in the messages aligned.
    mono.setStyleHint(QFont::Monospace);
    consoleOutput->setFont(mono);
    consoleOutput->setPlaceholderText(QStringLiteral("Messages about the video, the run and its result appear here."));
    consoleOutput->setMinimumHeight(120);
    clearConsoleButton_ = button(QStringLiteral("Clear Console"), "clearConsoleButton",
                                 QStringLiteral("Empty the console and reset the progress and the cut count"), console);
    guideButton_ = button(QStringLiteral("Guide…"), "guideButton", QStringLiteral("How to use Kestrin (F1)"), console);
    auto* consoleButtons = new QHBoxLayout;
    consoleButtons->addWidget(clearConsoleButton_);
    consoleButtons->addStretch(1);
    consoleButtons->addWidget(guideButton_);
    auto* consoleColumn = new QVBoxLayout(console);
    // The console takes the group's spare height and the buttons stay at its foot.
    consoleColumn->addWidget(consoleOutput, 1);
    consoleColumn->addLayout(consoleButtons);

    guideSheet = new GuideSheet(this);
    // The button comes from the sheet and is not made here; the member gives direct access to it.
    guideDoneButton = guideSheet->doneButton();

    // Settings on the left, top to bottom in the order of the job; the run and its console on
    // the right, which takes whatever room the window has to spare.
    setupColumn_ = named(new QWidget(this), "setupColumn");
    auto* settings = new QVBoxLayout(setupColumn_);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->addWidget(files);
    settings->addWidget(timecodes);
    settings->addWidget(mode);
    settings->addStretch(1);
    // The two groups were local until here; the members let later code move or resize them when a
    // review opens.
    runGroup_ = run;
    consoleGroup_ = console;
    // An open review takes the window: the setup folds into one line above it, which opens it
    // again, and the console moves beside the review's list.
    setupSummary_ = button(QString(), "setupSummaryButton", QStringLiteral("Show or hide the video, timecodes and mode"), this);
    setupSummary_->setFlat(true);
    // A long summary is cut at the window's edge rather than widening the window.
    setupSummary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setupSummary_->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 6px;"));
    // Hidden explicitly, so showing the window does not bring it up; a hidden widget also takes no
    // space in its layout. The review group below is treated the same way.
    setupSummary_->hide();
    reviewGroup_ = named(new QGroupBox(QStringLiteral("Review"), this), "reviewGroup");
    reviewPanel_ = new ReviewPanel(reviewGroup_);
    auto* reviewColumn = new QVBoxLayout(reviewGroup_);
    reviewColumn->setContentsMargins(8, 4, 8, 8);
    reviewColumn->addWidget(reviewPanel_);
    reviewGroup_->hide();
    // Made without a parent, as the columns layout takes it over below. It is kept in a member
    // because the groups inside it are rearranged for a review.
    resultsColumn_ = new QVBoxLayout;
    resultsColumn_->addWidget(run);
    resultsColumn_->addWidget(console, 1);
    // The console and the review have the same stretch. While the review is hidden the console
    // gets the spare height; if both are visible in this column they share it.
    resultsColumn_->addWidget(reviewGroup_, 1);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    // A stretch of 0 beside 1 keeps the setup at its preferred width and gives extra width to the
    // results.
    columns->addWidget(setupColumn_, 0);
    columns->addLayout(resultsColumn_, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(6);
    outer->addWidget(setupSummary_);
    outer->addLayout(columns, 1);

    // Follows the job from the video to the guide, independent of the order in which the widgets
    // were made. It comes last because the pointers have to be set and because Qt needs both
    // widgets of a pair in the same window. A control added to the window needs a place here as
    // well, or Tab reaches it out of turn.
    QWidget* order[] = {selectVideoButton,
                        selectFolderButton,
                        midiFileNameTextField,
                        markerNamesComboBox_,
                        csvCheckBox_,
                        edlCheckBox_,
                        otioCheckBox_,
                        timeBaseSegmentedControl,
                        sessionStartTextField,
                        sessionClearButton,
                        videoStartTextField,
                        videoClearButton,
                        startTextField,
                        startClearButton,
                        endTextField,
                        endClearButton,
                        useLastTCCheckBox_,
                        useVideoTimecodeButton_,
                        modeControl_,
                        modeSensitivityTextField,
                        ignoreRegionTextField_,
                        minShotSpinBox_,
                        markTransitionsCheckBox_,
                        runButton,
                        abortButton,
                        reviewCheckBox_,
                        consoleOutput,
                        clearConsoleButton_,
                        guideButton_};
    // Links neighbours from first to last, so the 29 widgets take 28 calls. The order of the calls
    // matters, as each one places its second widget right after its first.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

}  // namespace kestrin
