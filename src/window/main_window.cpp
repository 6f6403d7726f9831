/*
 * Builds the application's window around a RootViewController and turns menu choices into calls on
 * it. The constructor makes the controller first, then the actions that target it, then hands some
 * of those actions back so the controller holds them too. Whether a session can be opened or a
 * MIDI file conformed is asked of the controller when the File menu opens, not tracked here. The
 * window's geometry goes through the controller's settings store: read at the end of construction,
 * written on close.
 */
#include "window/main_window.h"

#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>

#include "window/root_view_controller.h"

#if KESTRIN_WINDOW_ICON
// The resource lives in a static library, so it is made known by hand.
static void initIconResource() { Q_INIT_RESOURCE(window_icon); }
#endif

namespace kestrin {

QIcon MainWindow::productIcon() {
#if KESTRIN_WINDOW_ICON
    // Must run before the path below is looked up, or the icon could come back empty. The helper
    // stands outside the namespace because Q_INIT_RESOURCE does not work inside one.
    initIconResource();
    return QIcon(QStringLiteral(":/kestrin/icon.png"));
#else
    return QIcon::fromTheme(QStringLiteral(KESTRIN_APP_ID));
#endif
}

MainWindow::MainWindow() : root_(new RootViewController(this)) {
    setWindowTitle(QStringLiteral("Kestrin"));
    setWindowIcon(productIcon());
    setCentralWidget(root_);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    // The menu's commands are named as the buttons that do the same.
    openVideo_ = file->addAction(QStringLiteral("Choose Video…"), root_, &RootViewController::OpenVideoMenuItem);
    // The standard key follows the platform's own binding for opening a file.
    openVideo_->setShortcut(QKeySequence::Open);
    selectFolder_ = file->addAction(QStringLiteral("Choose Folder…"), root_,
                                    &RootViewController::SelectFolderMenuItem);
    selectFolder_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    openSession_ = file->addAction(QStringLiteral("Open Session…"), root_, &RootViewController::openSessionMenuItem);
    openSession_->setToolTip(QStringLiteral("Open a review kept in its session file (NAME.kestrin) as it was left"));
    // A session opens from idle, as a run starts.
    connect(file, &QMenu::aboutToShow, openSession_, [this] { openSession_->setEnabled(root_->sessionAvailable()); });
    file->addSeparator();
    compare_ = file->addAction(QStringLiteral("Compare with an earlier version…"), root_,
                               &RootViewController::compareWithEarlierVersion);
    compare_->setToolTip(QStringLiteral("Choose the earlier version of the chosen video; the change list and conform markers go into the folder"));
    conform_ = file->addAction(QStringLiteral("Conform a MIDI file…"), root_, &RootViewController::conformMidiFile);
    conform_->setToolTip(QStringLiteral("After a comparison: re-time a MIDI file of the earlier version to the chosen video"));
    // Only a finished comparison gives something to conform to.
    conform_->setEnabled(false);
    // Refreshed here as well as on opening the menu, so conformAction() is already right when a
    // run ends and the menu has stayed shut.
    connect(root_, &RootViewController::runEnded, conform_, [this] { conform_->setEnabled(root_->conformAvailable()); });
    connect(file, &QMenu::aboutToShow, conform_, [this] { conform_->setEnabled(root_->conformAvailable()); });
    file->addSeparator();
    spottingList_ = file->addAction(QStringLiteral("Export Spotting List…"), root_, &RootViewController::exportSpottingList);
    spottingList_->setToolTip(QStringLiteral("During a review: the cues with their timecodes, pictures and hits, as a PDF"));
    root_->setSpottingListCommand(spottingList_);
    reset_ = file->addAction(QStringLiteral("Reset to Defaults…"), root_, &RootViewController::resetToDefaults);
    reset_->setToolTip(QStringLiteral("Forget the folders, rate, mode and choices kept from earlier sessions"));
    file->addSeparator();
    quit_ = file->addAction(QStringLiteral("&Quit"), qApp, &QCoreApplication::quit);
    quit_->setShortcut(QKeySequence::Quit);
    // On macOS this role moves the command into the application menu.
    quit_->setMenuRole(QAction::QuitRole);
    // The action fields have no initial values, so this call must stay below the lines that create
    // all three.
    root_->setMenuCommands(openVideo_, compare_, reset_);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    guide_ = help->addAction(QStringLiteral("Kestrin Guide"), root_, &RootViewController::kestrinGuide);
    guide_->setShortcut(QKeySequence::HelpContents);

    // Room for everything on a small screen, the console takes what a large one offers.
    const QSize preferred(1000, 620);
    // Nine tenths and a little of the usable screen: 1024 by 600 gives 942 by 552, which then caps
    // the preferred 1000 by 620.
    const QSize room = screen() ? screen()->availableGeometry().size() * 0.92 : preferred;
    // The minimum size is applied last and so wins over a small screen. This has to come before
    // restoreGeometry, which leaves the size alone when nothing is stored yet.
    resize(preferred.boundedTo(room).expandedTo(minimumSizeHint()));
    // Where the last session left the window.
    restoreGeometry(RootViewController::settingsStore().value(QStringLiteral("window/geometry")).toByteArray());
    connect(root_, &RootViewController::defaultsApplied, this, [this] {
        // Worked out anew, since the window may by now be on another screen. Only the size is
        // reset; the position stays.
        resize(QSize(1000, 620).boundedTo(screen() ? screen()->availableGeometry().size() * 0.92 : QSize(1000, 620))
                   .expandedTo(minimumSizeHint()));
    });
    root_->selectVideoButton->setFocus();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Uses the same key as the constructor reads.
    RootViewController::settingsStore().setValue(QStringLiteral("window/geometry"), saveGeometry());
    QMainWindow::closeEvent(event);
}

}  // namespace kestrin
