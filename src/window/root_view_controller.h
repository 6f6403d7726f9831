#pragma once

#include <memory>

#include <QPointer>
#include <QWidget>

#include "controller/root_controller.h"
#include "window/gui_queue.h"
#include "window/widget_view.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSettings;
class QVBoxLayout;
class QSpinBox;
class QSplitter;

namespace kestrin {

class GuideSheet;
class Review;
class ReviewPanel;
class RunSpinner;
struct Picture;
class SegmentedControl;
enum class PanelKind;

// The controller of the window's content, and the content itself. It builds the controls,
// forwards every user action to the core and lets the core show its decisions through the
// window's View. No rule of the job lives here.
class RootViewController : public QWidget {
    Q_OBJECT
public:
    explicit RootViewController(QWidget* parent = nullptr);
    ~RootViewController() override;

    // The controls the job works with. The window owns them; these only refer to them.
    QPointer<QPushButton> selectVideoButton;
    QPointer<QPushButton> selectFolderButton;
    QPointer<QLineEdit> midiFileNameTextField;
    QPointer<SegmentedControl> timeBaseSegmentedControl;
    QPointer<QLineEdit> sessionStartTextField;
    QPointer<QLineEdit> videoStartTextField;
    QPointer<QLineEdit> startTextField;
    QPointer<QLineEdit> endTextField;
    QPointer<QPushButton> sessionClearButton;
    QPointer<QPushButton> videoClearButton;
    QPointer<QPushButton> startClearButton;
    QPointer<QPushButton> endClearButton;
    QPointer<QPushButton> runButton;
    QPointer<QPushButton> abortButton;
    QPointer<QProgressBar> progressBar;
    QPlainTextEdit* consoleOutput = nullptr;  // lives as long as this view
    QPointer<QLineEdit> progressTextField;
    QPointer<RunSpinner> runSpinner;
    QPointer<GuideSheet> guideSheet;
    QPointer<QPushButton> guideDoneButton;
    QPointer<QLineEdit> modeSensitivityTextField;

    // The job behind the window, for whoever needs to read it (tests, the screenshot run).
    const RootController& controller() const { return *controller_; }

    // A panel's Select, or a drop: what choosing that file or folder means.
    void videoChosen(const QString& file);
    void folderChosen(const QString& folder);

    // What the core decided, for the controls that have no reference of their own.
    void showMode(ScanMode mode);
    void showChosenPaths(const QString& video, const QString& folder);
    void showControls(const ControlStates& states);
    void showReview(const Review* review);
    void showFileTimecode(const std::optional<std::string>& timecode);
    void showMarkerNames(MarkerNames names);
    void showExports(const ExportChoice& exports);
    void showScanToEnd(bool on);

    // Remembered settings (root_view_settings.cpp): what a session leaves for the next one, and
    // the menu command that forgets it.
    void resetToDefaults();  // asks first
    void applyDefaults();
    static QSettings settingsStore();
    void showThumbnail(std::int64_t videoFrame, const Picture& picture);
    void showPreview(std::int64_t videoFrame, const Picture& picture);
    ReviewPanel* reviewPanel() const { return reviewPanel_; }
    // The menu commands whose state follows the job's, as the main window builds them.
    void setMenuCommands(QAction* openVideo, QAction* compare, QAction* reset);
    // During a review: the one line that stands for the folded setup, and whether it is open.
    QPushButton* setupSummary() const;
    bool isSetupShown() const;
    void showSetup(bool shown);

    // Actions.
    void selectVideoPressed();
    void OpenVideoMenuItem();
    void selectVideo();
    void selectFolderPressed();
    void SelectFolderMenuItem();
    void TCSegmentedControlSelection();
    void controlTextDidChange(TimecodeField field, const QString& text);
    void controlTextDidEndEditing();
    void sessionClearPressed();
    void videoClearPressed();
    void startClearPressed();
    void endClearPressed();
    void useLastTCbutton();  // reads the sending button's state
    void modeButton(int segment);
    void runPressed();
    void abortPressed();
    void clearConsole();
    void kestrinGuide();
    void doneWithGuideButton();
    // File > Compare with an earlier version… (compare_action.cpp): a panel for the old version,
    // then the comparison of the chosen video with it.
    void compareWithEarlierVersion();
    void earlierVersionChosen(const QString& file);
    // File > Conform a MIDI file…: after a comparison, a panel for a MIDI file written against
    // its earlier version, re-timed to the chosen video.
    void conformMidiFile();
    void cueChosen(const QString& file);
    bool conformAvailable() const;
    // File > Export Spotting List… (spotting_list_action.cpp): during a review, a save panel,
    // then the review's spotting session written there as a PDF.
    void exportSpottingList();
    void spottingListChosen(const QString& file);
    bool spottingListAvailable() const;
    void setSpottingListCommand(QAction* action);
    // File > Open Session… (session_action.cpp), or a session file named on the command line:
    // the review kept in it opened again; a question first when its video has changed.
    void openSessionMenuItem();
    void sessionChosen(const QString& file);
    bool sessionAvailable() const;

signals:
    // A run's completion has returned the window to idle.
    void runEnded(kestrin::ScanOutcome outcome);
    // Reset to Defaults was confirmed and done.
    void defaultsApplied();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void loadView();  // the controls and their layout, in root_view_layout.cpp
    void connectActions();
    void connectReview();
    void connectExtras();
    void restoreSettings();
    void keepSettings();
    void rememberFolder(const QString& key, const QString& folder, QString& last);
    void rememberMode(ScanMode mode);
    void applyControlStates();
    void viewDidLoad();
    void awakeFromNib();
    void showPanel(PanelKind kind);

    QPointer<QLineEdit> videoPathField_;
    QPointer<QLineEdit> folderPathField_;
    QPointer<QCheckBox> useLastTCCheckBox_;
    QPointer<SegmentedControl> modeControl_;
    QPointer<QPushButton> clearConsoleButton_;
    QPointer<QPushButton> guideButton_;
    QPointer<QCheckBox> reviewCheckBox_;
    QPointer<QComboBox> markerNamesComboBox_;
    QPointer<QCheckBox> csvCheckBox_;
    QPointer<QCheckBox> edlCheckBox_;
    QPointer<QCheckBox> otioCheckBox_;
    QPointer<QPushButton> useVideoTimecodeButton_;
    QPointer<QLabel> sensitivityLabel_;
    QPointer<QLabel> ignoreRegionLabel_;
    QPointer<QLineEdit> ignoreRegionTextField_;
    QPointer<QLabel> minShotLabel_;
    QPointer<QSpinBox> minShotSpinBox_;
    QPointer<QCheckBox> markTransitionsCheckBox_;
    QPointer<QGroupBox> reviewGroup_;
    ReviewPanel* reviewPanel_ = nullptr;  // a child, gone with this view
    bool reviewing_ = false;
    ControlStates controls_;
    QPointer<QAction> openVideoAction_;
    QPointer<QAction> compareAction_;
    QPointer<QAction> resetAction_;
    QPointer<QAction> spottingListAction_;
    QPointer<QWidget> setupColumn_;
    QPointer<QGroupBox> runGroup_;
    QPointer<QGroupBox> consoleGroup_;
    QPointer<QPushButton> setupSummary_;
    QVBoxLayout* resultsColumn_ = nullptr;  // owned by the layout
    void layOutForReview();
    QString setupSummaryText() const;
    bool setupShown_ = false;  // the setup opened again from its summary during a review
    QString lastVideoFolder_;
    QString lastMarkerFolder_;
    bool restoring_ = true;  // until the settings are back (and while they are put back), nothing is stored

    struct DropGate;
    std::shared_ptr<DropGate> dropGate_;

    // Declared in this order so the core goes first: it stops and joins a running scan, whose
    // last posts then find the queue and the view still there.
    GuiQueue queue_;
    WidgetView view_;
    std::unique_ptr<RootController> controller_;
};

}  // namespace kestrin
