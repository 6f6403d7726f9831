#pragma once

#include <QMainWindow>

class QAction;
class QIcon;

namespace kestrin {

class RootViewController;

// The application's one window, titled "Kestrin": the menu bar and, as its content, the
// RootViewController.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow();
    // Kestrin's icon, as the window and the dock show it.
    static QIcon productIcon();

    RootViewController* rootViewController() const { return root_; }
    QAction* openVideoAction() const { return openVideo_; }
    QAction* selectFolderAction() const { return selectFolder_; }
    QAction* quitAction() const { return quit_; }
    QAction* guideAction() const { return guide_; }
    QAction* resetAction() const { return reset_; }
    QAction* compareAction() const { return compare_; }
    QAction* conformAction() const { return conform_; }
    QAction* spottingListAction() const { return spottingList_; }
    QAction* openSessionAction() const { return openSession_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RootViewController* root_;
    QAction* openVideo_;
    QAction* selectFolder_;
    QAction* quit_;
    QAction* guide_;
    QAction* reset_;
    QAction* compare_;
    QAction* conform_;
    QAction* spottingList_;
    QAction* openSession_;
};

}  // namespace kestrin
