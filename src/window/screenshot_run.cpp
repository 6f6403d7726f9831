#include "window/screenshot_run.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QScreen>
#include <QTableWidget>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "window/main_window.h"
#include "window/review_panel.h"
#include "window/segmented_control.h"
#include "window/spot_panel.h"
#include "window/tempo_panel.h"
#include "window/root_view_controller.h"

namespace kestrin {
namespace {

// Types as the keyboard would, one key after another at the end of the field.
void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->end(false);
    for (const QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
    }
}

// The panel that the button just opened, answered with Select on `path`.
void answerPanel(MainWindow& window, const QString& path) {
    for (QFileDialog* panel : window.findChildren<QFileDialog*>()) {
        if (!panel->isVisible()) continue;
        panel->selectFile(path);
        static_cast<QDialog*>(panel)->accept();  // QFileDialog keeps its override protected
        return;
    }
}

}  // namespace

std::unique_ptr<ScreenshotRun> ScreenshotRun::fromEnvironment(MainWindow& window) {
    const QString video = qEnvironmentVariable("KESTRIN_SCREENSHOT_VIDEO");
    const QString folder = qEnvironmentVariable("KESTRIN_SCREENSHOT_FOLDER");
    const QString ready = qEnvironmentVariable("KESTRIN_SCREENSHOT_READY");
    if (video.isEmpty() || folder.isEmpty() || ready.isEmpty()) return nullptr;
    return std::unique_ptr<ScreenshotRun>(new ScreenshotRun(window, video, folder, ready));
}

ScreenshotRun::ScreenshotRun(MainWindow& window, QString video, QString folder, QString ready)
    : window_(window), video_(std::move(video)), folder_(std::move(folder)), ready_(std::move(ready)) {
    review_ = !qEnvironmentVariableIsEmpty("KESTRIN_SCREENSHOT_REVIEW");
    tempo_ = !qEnvironmentVariableIsEmpty("KESTRIN_SCREENSHOT_TEMPO");
    connect(window_.rootViewController(), &RootViewController::runEnded, this, &ScreenshotRun::reportWhenPainted);
    QTimer::singleShot(0, this, &ScreenshotRun::start);
}

void ScreenshotRun::start() {
    RootViewController& root = *window_.rootViewController();
    root.selectVideoButton->click();
    answerPanel(window_, video_);
    // The job's controls come back once the video is measured, off the main thread.
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll] {
        if (window_.rootViewController()->controller().isProbing()) return;
        poll->stop();
        fillInOnceMeasured();
    });
    poll->start(50);
}

void ScreenshotRun::fillInOnceMeasured() {
    RootViewController& root = *window_.rootViewController();
    root.selectFolderButton->click();
    answerPanel(window_, folder_);
    type(root.midiFileNameTextField, QStringLiteral("reel1_cuts"));
    type(root.sessionStartTextField, QStringLiteral("00595800"));
    // The first reel carries its own timecode and is given it as a user would; the second does not.
    auto* useTimecode = root.findChild<QAbstractButton*>(QStringLiteral("useVideoTimecodeButton"));
    if (useTimecode && useTimecode->isEnabled()) {
        useTimecode->click();
    } else {
        type(root.videoStartTextField, QStringLiteral("01000000"));
    }
    type(root.startTextField, QStringLiteral("01000000"));
    root.startTextField->clearFocus();
    if (review_) {
        root.findChild<QAbstractButton*>(QStringLiteral("detectShotsButton"))->click();
        root.findChild<QCheckBox*>(QStringLiteral("reviewCheckBox"))->setChecked(true);
        // The whole of a laptop's screen, as the review is made to fit it.
        if (const QScreen* screen = window_.screen()) window_.setGeometry(screen->availableGeometry());
        reportWhenReviewed();
    }
    root.runButton->click();
}

// The review is open and every thumbnail in view has arrived: then the picture.
void ScreenshotRun::reportWhenReviewed() {
    auto* poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [this, poll] {
        RootViewController& root = *window_.rootViewController();
        if (!root.controller().review()) return;
        QTableWidget* table = root.reviewPanel()->cutTable();
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column : {4, 5}) {
                const QTableWidgetItem* item = table->item(row, column);
                if (item && item->data(Qt::UserRole).toLongLong() >= 0 && item->icon().isNull()) return;
            }
        }
        poll->stop();
        // A cut selected, its frame shown: a review as a person is in the middle of one. A tall
        // screen has room for the large rows.
        if (table->rowCount() > 2) table->setCurrentCell(2, 1);
        // Spotting under way: a cue marked from the first cut to the third, titled, two hits in
        // it, and a second cue still open.
        if (!tempo_ && table->rowCount() > 4) spotSome(root);
        if (window_.height() >= 1000) root.reviewPanel()->rowSizeControl()->segment(1)->click();
        // With the tempo asked for, its search run too, the best tempo on the strip.
        if (tempo_) {
            root.reviewPanel()->tempoToggle()->click();
            root.reviewPanel()->tempoPanel()->findButton()->click();
        }
        reportWhenPainted();
    });
    poll->start(200);
}

void ScreenshotRun::spotSome(RootViewController& root) {
    ReviewPanel& panel = *root.reviewPanel();
    QTableWidget* table = panel.cutTable();
    // The keys on the list, each at the cut selected.
    auto keyAt = [table](int row, int key) {
        table->setCurrentCell(row, 1);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(table, &press);
    };
    keyAt(0, Qt::Key_I);
    keyAt(1, Qt::Key_M);
    keyAt(2, Qt::Key_O);
    keyAt(3, Qt::Key_M);
    keyAt(4, Qt::Key_I);
    QTableWidget* cues = panel.spotPanel()->cueTable();
    if (cues->rowCount() > 0) {
        cues->item(0, SpotPanel::CueTitle)->setText(QStringLiteral("Opening"));
        cues->item(0, SpotPanel::CueNotes)->setText(QStringLiteral("strings, builds to the cut"));
    }
    QTableWidget* hits = panel.spotPanel()->hitTable();
    if (hits->rowCount() > 1) hits->item(1, SpotPanel::HitName)->setText(QStringLiteral("Door slam"));
    table->setCurrentCell(2, 1);
}

void ScreenshotRun::reportWhenPainted() {
    // The completion's last updates still have to be painted; a short pause lets them.
    QTimer::singleShot(600, this, [this] {
        const QRect frame = window_.frameGeometry();
        QFile out(ready_);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            out.write(QStringLiteral("%1x%2+%3+%4\n")
                          .arg(frame.width())
                          .arg(frame.height())
                          .arg(frame.x())
                          .arg(frame.y())
                          .toUtf8());
        }
    });
}

}  // namespace kestrin
