#include "window/review_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "controller/review.h"
#include "scan/thumbnail.h"
#include "window/signal_strip.h"
#include "window/tempo_panel.h"

namespace kestrin {
namespace {

enum Column { Tick, Number, SessionTimecode, FrameNumber, Before, After, kColumns };

QPushButton* panelButton(const QString& title, const char* name, const QString& tip, QWidget* parent) {
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ReviewPanel::ReviewPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reviewPanel"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("reviewSummary"));
    strip_ = new SignalStrip(this);
    strip_->setObjectName(QStringLiteral("signalStrip"));
    strip_->setToolTip(tr("Drag the orange line to set the threshold; click a frame to show it; the wheel zooms"));
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setObjectName(QStringLiteral("signalScrollBar"));

    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("shownFrame"));
    preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("background: #1e242b; color: #c8c8c8;"));
    previewLabel_ = new QLabel(this);
    previewLabel_->setObjectName(QStringLiteral("shownFrameLabel"));

    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName(QStringLiteral("cutTable"));
    table_->setHorizontalHeaderLabels({QString(), tr("#"), tr("Session TC"), tr("Frame"), tr("Before"), tr("After")});
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(kThumbHeight + 6);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setIconSize(QSize(kThumbWidth, kThumbHeight));
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setColumnWidth(Before, kThumbWidth + 8);
    table_->installEventFilter(this);

    earlier_ = panelButton(tr("−1 frame"), "nudgeEarlierButton", tr("Move the selected cut a frame earlier (-)"), this);
    later_ = panelButton(tr("+1 frame"), "nudgeLaterButton", tr("Move the selected cut a frame later (+)"), this);
    add_ = panelButton(tr("Add cut here"), "addCutButton", tr("A cut at the frame shown"), this);
    remove_ = panelButton(tr("Remove"), "removeCutButton", tr("Remove the selected cut (Delete)"), this);
    discard_ = panelButton(tr("Discard"), "discardButton", tr("Write nothing and close the review"), this);
    write_ = panelButton(tr("Write marker file"), "writeMarkerFileButton", tr("Write the ticked cuts (Enter)"), this);

    // The frame last clicked beside the list of cuts, so the list keeps the height.
    auto* shownColumn = new QVBoxLayout;
    shownColumn->addWidget(preview_);
    shownColumn->addWidget(previewLabel_);
    shownColumn->addWidget(add_);
    shownColumn->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addLayout(shownColumn);
    listRow->addWidget(table_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(earlier_);
    buttons->addWidget(later_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    buttons->addWidget(discard_);
    buttons->addWidget(write_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(summary_);
    column->addWidget(strip_, 2);
    column->addWidget(scroll_);
    column->addLayout(listRow, 3);
    column->addLayout(buttons);
    tempo_ = new TempoPanel;
    column->addWidget(tempo_);
    connect(tempo_, &TempoPanel::gridChosen, this, [this](std::optional<BeatGrid> grid, double tolerance) {
        strip_->setBeatGrid(grid, static_cast<double>(tempo_->scanStartFrame()), tolerance);
    });

    connect(strip_, &SignalStrip::frameClicked, this, &ReviewPanel::showFrame);
    connect(strip_, &SignalStrip::thresholdDragged, this, &ReviewPanel::thresholdChosen);
    connect(strip_, &SignalStrip::viewChanged, this, &ReviewPanel::syncScrollBar);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!rebuilding_) strip_->setView(value, strip_->framesInView());
    });
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!rebuilding_ && item->column() == Tick) emit tickToggled(static_cast<std::size_t>(item->row()), item->checkState() == Qt::Checked);
    });
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (rebuilding_ || !review_ || row < 0 || row >= static_cast<int>(review_->cuts().entries().size())) return;
        showFrame(review_->cuts().entries()[static_cast<std::size_t>(row)].frame);
    });
    auto withCurrent = [this](auto action) {
        return [this, action] {
            const int row = currentCut();
            if (row >= 0) action(static_cast<std::size_t>(row));
        };
    };
    connect(earlier_, &QPushButton::clicked, this, withCurrent([this](std::size_t i) { emit nudged(i, -1); }));
    connect(later_, &QPushButton::clicked, this, withCurrent([this](std::size_t i) { emit nudged(i, 1); }));
    connect(remove_, &QPushButton::clicked, this, withCurrent([this](std::size_t i) { emit cutRemoved(i); }));
    connect(add_, &QPushButton::clicked, this, [this] {
        if (strip_->shownFrame() >= 0) emit cutAdded(strip_->shownFrame());
    });
    connect(write_, &QPushButton::clicked, this, &ReviewPanel::writePressed);
    connect(discard_, &QPushButton::clicked, this, &ReviewPanel::discardPressed);
}

int ReviewPanel::currentCut() const { return table_->currentRow(); }

std::int64_t ReviewPanel::shownFrame() const { return strip_->shownFrame(); }

void ReviewPanel::showReview(const Review* review) {
    const bool fresh = review && !review_;
    review_ = review;
    tempo_->showReview(review);
    if (!review_) {
        strip_->setCutList(nullptr, true);
        pictures_.clear();
        rebuilding_ = true;
        table_->setRowCount(0);
        rebuilding_ = false;
        return;
    }
    if (fresh) pictures_.clear();
    strip_->setCutList(&review_->cuts(), fresh);
    rebuildRows();
    if (fresh) showFrame(review_->cuts().entries().empty() ? 0 : review_->cuts().entries().front().frame);
    syncScrollBar();
}

void ReviewPanel::rebuildRows() {
    const auto& entries = review_->cuts().entries();
    // The selection follows the cut it was on, by frame, through nudges and new thresholds.
    const int oldRow = table_->currentRow();
    std::int64_t selectedFrame = strip_->shownFrame();
    if (oldRow >= 0 && oldRow < table_->rowCount()) {
        if (const auto* item = table_->item(oldRow, FrameNumber)) selectedFrame = item->data(Qt::UserRole).toLongLong();
    }
    rebuilding_ = true;
    table_->setRowCount(static_cast<int>(entries.size()));
    int ticked = 0;
    int select = entries.empty() ? -1 : 0;
    std::int64_t bestDistance = -1;
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const auto& e = entries[static_cast<std::size_t>(row)];
        ticked += e.ticked;
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(e.ticked ? Qt::Checked : Qt::Unchecked);
        table_->setItem(row, Tick, tick);
        table_->setItem(row, Number, new QTableWidgetItem(QString::number(row + 1) + (e.manual ? QStringLiteral("*") : QString())));
        table_->setItem(row, SessionTimecode, new QTableWidgetItem(QString::fromStdString(review_->sessionTimecode(e.frame))));
        auto* frame = new QTableWidgetItem(QString::number(review_->videoFrame(e.frame)));
        frame->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(e.frame));
        table_->setItem(row, FrameNumber, frame);
        setPictureCell(row, Before, review_->videoFrame(e.frame) - 1);
        setPictureCell(row, After, review_->videoFrame(e.frame));
        const std::int64_t distance = std::llabs(e.frame - selectedFrame);
        if (bestDistance < 0 || distance < bestDistance) bestDistance = distance, select = row;
    }
    if (select >= 0) table_->setCurrentCell(select, Number);
    rebuilding_ = false;
    const QString threshold = review_->cuts().hasThreshold()
                                  ? tr(", threshold %1: drag the line or type the sensitivity").arg(review_->cuts().threshold())
                                  : QString();
    summary_->setText(tr("%1 cuts, %2 ticked%3").arg(entries.size()).arg(ticked).arg(threshold));
    const bool any = !entries.empty();
    earlier_->setEnabled(any);
    later_->setEnabled(any);
    remove_->setEnabled(any);
}

void ReviewPanel::setPictureCell(int row, int column, std::int64_t videoFrame) {
    auto* item = new QTableWidgetItem;
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(videoFrame));
    if (videoFrame >= 0) {
        const QPixmap picture = pixmapFor(videoFrame);
        if (picture.isNull()) {
            emit thumbnailWanted(videoFrame);
        } else {
            item->setIcon(QIcon(picture));
        }
    }
    table_->setItem(row, column, item);
}

QPixmap ReviewPanel::pixmapFor(std::int64_t videoFrame) const {
    const auto found = pictures_.find(videoFrame);
    return found == pictures_.end() ? QPixmap() : found->second;
}

void ReviewPanel::showThumbnail(std::int64_t videoFrame, const Picture& picture) {
    if (!review_ || picture.rgb.empty()) return;
    const QImage image(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
    const QPixmap pixmap = QPixmap::fromImage(image.copy());
    pictures_[videoFrame] = pixmap;
    for (int row = 0; row < table_->rowCount(); ++row) {
        for (int column : {Before, After}) {
            QTableWidgetItem* item = table_->item(row, column);
            if (item && item->data(Qt::UserRole).toLongLong() == videoFrame) item->setIcon(QIcon(pixmap));
        }
    }
    if (strip_->shownFrame() >= 0 && review_->videoFrame(strip_->shownFrame()) == videoFrame) {
        preview_->setPixmap(pixmap.scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void ReviewPanel::showFrame(std::int64_t frame) {
    if (!review_) return;
    strip_->setShownFrame(frame);
    const std::int64_t videoFrame = review_->videoFrame(frame);
    previewLabel_->setText(tr("Frame %1  %2").arg(videoFrame).arg(QString::fromStdString(review_->sessionTimecode(frame))));
    const QPixmap picture = pixmapFor(videoFrame);
    if (picture.isNull()) {
        preview_->setText(tr("…"));
        emit thumbnailWanted(videoFrame);
    } else {
        preview_->setPixmap(picture.scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void ReviewPanel::syncScrollBar() {
    if (!review_) return;
    const bool wasRebuilding = rebuilding_;
    rebuilding_ = true;
    const auto total = static_cast<int>(std::max<std::int64_t>(1, review_->cuts().frameCount()));
    const auto span = static_cast<int>(strip_->framesInView());
    scroll_->setRange(0, std::max(0, total - span));
    scroll_->setPageStep(span);
    scroll_->setSingleStep(std::max(1, span / 20));
    scroll_->setValue(static_cast<int>(strip_->firstInView()));
    rebuilding_ = wasRebuilding;
}

bool ReviewPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != table_ || event->type() != QEvent::KeyPress || !review_) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int row = currentCut();
    switch (key->key()) {
        case Qt::Key_Space:
            if (row >= 0) emit tickToggled(static_cast<std::size_t>(row), !review_->cuts().entries()[static_cast<std::size_t>(row)].ticked);
            return true;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            if (row >= 0) emit nudged(static_cast<std::size_t>(row), 1);
            return true;
        case Qt::Key_Minus:
            if (row >= 0) emit nudged(static_cast<std::size_t>(row), -1);
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            if (row >= 0) emit cutRemoved(static_cast<std::size_t>(row));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit writePressed();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace kestrin
