/*
 * Builds the panel for reviewing a scan's cuts and keeps its table, signal strip, preview and
 * player in step with a Review that it reads but does not change. What the user does leaves as
 * signals; a later showReview brings the changed review back and refills the rows. The position
 * has one path: showFrame sets it on the player, and the player's positionChanged runs
 * showPosition, which moves the strip and chooses the picture. While code fills the table or the
 * scroll bar, rebuilding_ mutes their handlers, so refreshing a view is not taken for user input.
 * An edit stores the selection it wants just before its signal and clears it after, so showReview
 * must run inside that emit for it to count.
 */
#include "window/review_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

#include "controller/job.h"
#include "controller/review.h"
#include "cutlist/marks.h"
#include "scan/thumbnail.h"
#include "window/player.h"
#include "window/preview_view.h"
#include "window/segmented_control.h"
#include "window/signal_strip.h"
#include "window/spot_panel.h"
#include "window/tempo_panel.h"

namespace kestrin {
namespace {

// Buttons that leave the keyboard with the list, so its keys work after a click on them.
QPushButton* panelButton(const QString& title, const char* name, const QString& tip, QWidget* parent) {
    // Auto-default is off so that Enter inside a dialog does not press one of these buttons; in
    // this panel Enter is a key of the list.
    auto* b = new QPushButton(title, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The limits keepPixmap holds pictures_ and previews_ to. A row uses two thumbnails, so 400 covers
// at least 200 cuts; beyond that, a rebuild asks again for the pictures that were dropped.
constexpr std::size_t kMostThumbnails = 400;
constexpr std::size_t kMostPreviews = 12;

// The QImage only wraps picture.rgb, which must hold width * height * 3 bytes. The row length is
// passed because QImage otherwise takes rows to be padded to 4 bytes: a width of 126 gives 378
// bytes here, not 380. copy() gives the image its own bytes, so nothing points into the picture
// after the return.
QPixmap pixmapOf(const Picture& picture) {
    const QImage image(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888);
    return QPixmap::fromImage(image.copy());
}

}  // namespace

// The children get this panel as parent, directly or through the layout, so Qt deletes them with
// it. Widgets come first, then the layout, then the connections; setRowSize runs last because it
// needs both the table and the row size control.
ReviewPanel::ReviewPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reviewPanel"));
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("reviewSummary"));
    // With the Ignored policy a long summary is cut short instead of forcing the whole panel
    // wider.
    summary_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    threshold_ = new QLineEdit(this);
    threshold_->setObjectName(QStringLiteral("reviewThresholdField"));
    threshold_->setAccessibleName(tr("Threshold"));
    threshold_->setAlignment(Qt::AlignRight);
    threshold_->setAcceptDrops(false);
    threshold_->setFixedWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("00000")) + 16);
    thresholdLabel_ = new QLabel(tr("&Threshold:"), this);
    // The buddy lets the label's underlined letter move the focus to the field.
    thresholdLabel_->setBuddy(threshold_);
    strip_ = new SignalStrip(this);
    strip_->setObjectName(QStringLiteral("signalStrip"));
    strip_->setFocusPolicy(Qt::NoFocus);
    strip_->setDefaultToolTip(tr("Drag the orange line to set the threshold; click a frame to show it; the wheel zooms, "
                                 "Shift and the wheel moves along. Violet diamonds: peaks a rule kept from cutting "
                                 "(point at one to see which)"));
    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setObjectName(QStringLiteral("signalScrollBar"));
    scroll_->setFocusPolicy(Qt::NoFocus);

    preview_ = new PreviewView(this);
    preview_->setObjectName(QStringLiteral("shownFrame"));
    previewLabel_ = new QLabel(this);
    previewLabel_->setObjectName(QStringLiteral("shownFrameLabel"));
    player_ = new Player(this);
    play_ = panelButton(tr("▶"), "playButton",
                        tr("Play with the sound, or pause (L plays, again twice as fast; K pauses; J plays backwards; "
                           "← → a frame; Home End)"),
                        this);
    loop_ = panelButton(tr("Loop"), "loopButton", tr("Play round the stretch between the marks either side of the frame shown (\\)"), this);
    loop_->setCheckable(true);

    table_ = new QTableWidget(0, kColumns, this);
    table_->setObjectName(QStringLiteral("cutTable"));
    // The titles stand in the order of the Column enum, whose values index the columns everywhere
    // else; a new column needs a change in both.
    table_->setHorizontalHeaderLabels({QString(), tr("#"), tr("Session TC"), tr("Frame"), tr("Before"), tr("After"), QStringLiteral("★")});
    table_->horizontalHeaderItem(Important)->setToolTip(
        tr("★ an important cut: Find tempo weighs it most (*); § a tempo section starts here (S)"));
    table_->horizontalHeaderItem(Number)->setToolTip(tr("* marks a cut moved or added by hand: it stays whatever the threshold"));
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // This stops text editing only. The tick boxes still answer a click, because their items carry
    // ItemIsUserCheckable.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Kept on so that the width fitTable reserves for the bar is right however many rows there
    // are.
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // The filter sees key presses before the table does, so the arrows and Space reach handleKey
    // instead of the table's own navigation.
    table_->installEventFilter(this);

    legend_ = new QLabel(tr("* moved or added by hand, kept whatever the threshold.   Keys: J K L play, ← → frame, ↑ ↓ mark, Space "
                            "tick, * important ★, S section §, + − nudge, Delete remove, Enter write, M hit, I O cue in out"),
                         this);
    legend_->setObjectName(QStringLiteral("reviewLegend"));
    legend_->setWordWrap(true);

    earlier_ = panelButton(tr("−1 frame"), "nudgeEarlierButton", tr("Move the selected cut a frame earlier (-)"), this);
    later_ = panelButton(tr("+1 frame"), "nudgeLaterButton", tr("Move the selected cut a frame later (+)"), this);
    add_ = panelButton(tr("Add cut here"), "addCutButton", tr("A cut at the frame shown (click the strip to choose it)"), this);
    remove_ = panelButton(tr("Remove"), "removeCutButton", tr("Remove the selected cut (Delete)"), this);
    discard_ = panelButton(tr("Discard"), "discardButton", tr("Write nothing and close the review"), this);
    write_ = panelButton(tr("Write marker file"), "writeMarkerFileButton", tr("Write the ticked cuts (Enter)"), this);
    tempoToggle_ = panelButton(tr("Find tempo…"), "findTempoToggle", tr("Show the search for a tempo that puts the cuts on the beat"), this);
    tempoToggle_->setCheckable(true);
    rowSize_ = new SegmentedControl({tr("Small"), tr("Large")}, this);
    rowSize_->setObjectName(QStringLiteral("rowSizeControl"));
    rowSize_->setToolTip(tr("Row height of the list, and so the size of its thumbnails"));
    // The index order CSV, EDL, OTIO is shared with showExports and with the arguments of
    // exportsChosen.
    const char* exportNames[] = {"reviewCsvCheckBox", "reviewEdlCheckBox", "reviewOtioCheckBox"};
    const QString exportTitles[] = {tr("CSV"), tr("EDL"), tr("OTIO")};
    for (int i = 0; i < 3; ++i) {
        exportBoxes_[i] = new QCheckBox(exportTitles[i], this);
        exportBoxes_[i]->setObjectName(QString::fromLatin1(exportNames[i]));
        exportBoxes_[i]->setToolTip(tr("Also write this file beside the marker file"));
        // clicked, unlike toggled, does not fire on setChecked, so showExports can set the boxes
        // without sending the choice back out.
        connect(exportBoxes_[i], &QCheckBox::clicked, this, [this] {
            emit exportsChosen(exportBoxes_[0]->isChecked(), exportBoxes_[1]->isChecked(), exportBoxes_[2]->isChecked());
        });
    }

    auto* top = new QHBoxLayout;
    top->addWidget(summary_, 1);
    top->addWidget(thresholdLabel_);
    top->addWidget(threshold_);
    // The list at its natural width; the preview, and under it whatever the window docks there,
    // take the rest.
    sideColumn_ = new QVBoxLayout;
    spot_ = new SpotPanel(this);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(preview_, 5);
    pictureRow->addWidget(spot_, 4);
    sideColumn_->addLayout(pictureRow, 3);
    auto* shownRow = new QHBoxLayout;
    shownRow->addWidget(play_);
    shownRow->addWidget(loop_);
    shownRow->addWidget(previewLabel_, 1);
    shownRow->addWidget(add_);
    sideColumn_->addLayout(shownRow);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(table_);
    listRow->addLayout(sideColumn_, 1);
    auto* legendRow = new QHBoxLayout;
    legendRow->addWidget(legend_, 1);
    legendRow->addWidget(tempoToggle_);
    legendRow->addWidget(new QLabel(tr("Rows:"), this));
    legendRow->addWidget(rowSize_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(earlier_);
    buttons->addWidget(later_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    buttons->addWidget(new QLabel(tr("Also write:"), this));
    for (QCheckBox* box : exportBoxes_) buttons->addWidget(box);
    buttons->addSpacing(12);
    buttons->addWidget(discard_);
    buttons->addWidget(write_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(top);
    column->addWidget(strip_);
    column->addWidget(scroll_);
    column->addLayout(listRow, 1);
    column->addLayout(legendRow);
    column->addLayout(buttons);
    // The tempo search folds away: shut, the list keeps its rows.
    tempo_ = new TempoPanel;
    // Hidden explicitly, so it stays shut when the panel itself is shown, and matches the toggle
    // button, which starts unchecked.
    tempo_->setVisible(false);
    column->addWidget(tempo_);
    connect(tempoToggle_, &QPushButton::toggled, tempo_, &QWidget::setVisible);
    // The focus goes back to the list first, so its keys work on straight after the click. The
    // split applies to the selected cut, and nothing is sent when there is none.
    connect(tempo_->splitButton(), &QPushButton::clicked, this, [this] {
        table_->setFocus();
        if (review_ && currentCut() >= 0) emit splitToggled(static_cast<std::size_t>(currentCut()));
    });
    connect(tempo_, &TempoPanel::gridChosen, this, [this](std::optional<BeatGrid> grid, double tolerance) {
        strip_->setBeatGrid(grid, static_cast<double>(tempo_->scanStartFrame()), tolerance);
    });

    connect(spot_, &SpotPanel::frameChosen, this, &ReviewPanel::showFrame);
    // Keys pressed in the spot panel take the same path as the list's. The check matters because
    // handleKey reads review_ without testing it.
    connect(spot_, &SpotPanel::reviewKey, this, [this](int key) {
        if (review_) handleKey(key);
    });
    connect(player_, &Player::positionChanged, this, &ReviewPanel::showPosition);
    // The decoded picture is only stored here, not drawn; showPosition finds it in previews_ when
    // the position lands on its frame and then has no need to ask for it.
    connect(player_, &Player::pictureDecoded, this, [this](std::int64_t videoFrame, const Picture& picture) {
        if (review_ && !picture.rgb.empty()) keepPixmap(previews_, kMostPreviews, videoFrame, pixmapOf(picture));
    });
    // Paused it offers play; playing, pause and the speed when it is not the sound's own.
    connect(player_, &Player::speedChanged, this, [this](int speed) {
        QString text = speed == 0 ? tr("▶") : tr("❚❚");
        // Speed 1 adds nothing, 2 adds " 2×", and −1 adds " −1×": the sign is put in separately,
        // from the absolute value.
        if (speed != 0 && speed != 1) text += QStringLiteral(" %1%2×").arg(speed < 0 ? QStringLiteral("−") : QString()).arg(std::abs(speed));
        play_->setText(text);
    });
    connect(player_, &Player::silent, this, &ReviewPanel::playingSilently);
    connect(play_, &QPushButton::clicked, this, [this] {
        table_->setFocus();
        if (player_->playing()) {
            player_->pause();
        } else {
            player_->play(1);
        }
    });
    // toggled rather than clicked, so the backslash key and the uncheck on closing a review reach
    // setLooping as well as the mouse does.
    connect(loop_, &QPushButton::toggled, this, [this](bool on) {
        table_->setFocus();
        setLooping(on);
    });
    connect(strip_, &SignalStrip::frameClicked, this, [this](std::int64_t frame) {
        showFrame(frame);
        table_->setFocus();
    });
    connect(strip_, &SignalStrip::thresholdDragged, this, &ReviewPanel::thresholdChosen);
    connect(strip_, &SignalStrip::viewChanged, this, &ReviewPanel::syncScrollBar);
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
        // syncScrollBar sets the bar from the strip with rebuilding_ on; without this test the two
        // would keep setting each other.
        if (!rebuilding_) strip_->setView(value, strip_->framesInView());
    });
    // textEdited fires for typing but not for setText, so the value showReview writes into the
    // field does not come back as user input.
    connect(threshold_, &QLineEdit::textEdited, this, &ReviewPanel::thresholdTyped);
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged also fires when showThumbnail sets an icon, outside any rebuild, so the
        // column test is needed as well as the flag.
        if (!rebuilding_ && item->column() == Tick) emit tickToggled(static_cast<std::size_t>(item->row()), item->checkState() == Qt::Checked);
    });
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // The row is checked against the review's cuts, not the table's rows, because the next
        // line indexes the cuts.
        if (rebuilding_ || !review_ || row < 0 || row >= static_cast<int>(review_->cuts().entries().size())) return;
        showFrame(review_->cuts().entries()[static_cast<std::size_t>(row)].frame);
    });
    connect(earlier_, &QPushButton::clicked, this, [this] { nudgeCurrent(-1); });
    connect(later_, &QPushButton::clicked, this, [this] { nudgeCurrent(1); });
    connect(remove_, &QPushButton::clicked, this, &ReviewPanel::removeCurrent);
    connect(add_, &QPushButton::clicked, this, [this] {
        table_->setFocus();
        if (strip_->shownFrame() < 0) return;
        // Set before the emit: if the add is accepted and showReview runs during it, rebuildRows
        // selects the new cut rather than staying on the old one.
        selectFrame_ = strip_->shownFrame();
        emit cutAdded(strip_->shownFrame());
        selectFrame_.reset();  // a refused add changes nothing, and leaves nothing pending
    });
    connect(write_, &QPushButton::clicked, this, &ReviewPanel::writePressed);
    connect(discard_, &QPushButton::clicked, this, &ReviewPanel::discardPressed);
    connect(rowSize_, &SegmentedControl::segmentClicked, this, [this](int segment) {
        setRowSize(segment == 1 ? RowSize::Large : RowSize::Small);
        emit rowSizeChosen(rowSize());
        table_->setFocus();
    });
    // Called directly, so the starting size is applied without sending rowSizeChosen.
    setRowSize(RowSize::Small);
}

// The row number is the cut's index, because rebuildRows fills the rows in the order of entries().
// Sorting the table would break every signal that carries an index.
int ReviewPanel::currentCut() const { return table_->currentRow(); }

std::int64_t ReviewPanel::shownFrame() const { return strip_->shownFrame(); }

// Large is 128 x 72, Small half of each side, 64 x 36.
QSize ReviewPanel::thumbnailSize() const {
    return rowSize() == RowSize::Large ? QSize(kThumbWidth, kThumbHeight) : QSize(kThumbWidth / 2, kThumbHeight / 2);
}

// Applies the size without emitting; the control's handler sends rowSizeChosen itself. Rows are 6
// pixels taller than the thumbnail, 42 or 78. Icons already in the cells are drawn at the new icon
// size, so no picture is asked for again.
void ReviewPanel::setRowSize(RowSize size) {
    rowSizeChoice_ = size;
    rowSize_->setSelectedSegment(size == RowSize::Large ? 1 : 0);
    const QSize thumb = thumbnailSize();
    table_->setIconSize(thumb);
    table_->verticalHeader()->setMinimumSectionSize(thumb.height() + 6);
    table_->verticalHeader()->setDefaultSectionSize(thumb.height() + 6);
    // rebuildRows gave these rows heights of their own, so the new default does not reach them.
    for (int row = 0; row < table_->rowCount(); ++row) table_->setRowHeight(row, thumb.height() + 6);
    fitTable();
}

// Every column whole, the pictures' at the thumbnail's width: the list never scrolls sideways.
void ReviewPanel::fitTable() {
    const int pictureColumn = thumbnailSize().width() + 12;
    // Fitted to their contents first, then held to a minimum measured from sample text, so the
    // columns do not collapse when the list is empty or its numbers are short.
    for (int c : {Tick, Number, SessionTimecode, FrameNumber, Important}) table_->resizeColumnToContents(c);
    const QFontMetrics metrics(table_->font());
    table_->setColumnWidth(SessionTimecode, std::max(table_->columnWidth(SessionTimecode),
                                                     metrics.horizontalAdvance(QStringLiteral("00:00:00:00")) + 16));
    table_->setColumnWidth(FrameNumber, std::max(table_->columnWidth(FrameNumber), metrics.horizontalAdvance(QStringLiteral("000000")) + 16));
    table_->setColumnWidth(Number, std::max(table_->columnWidth(Number), metrics.horizontalAdvance(QStringLiteral("000*")) + 16));
    table_->setColumnWidth(Before, pictureColumn);
    table_->setColumnWidth(After, pictureColumn);
    // The sum is both frame edges, the scroll bar and all columns. The vertical header is hidden
    // and adds nothing. In the small size the two picture columns take 2 * (64 + 12) = 152 pixels
    // of it.
    int width = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < kColumns; ++c) width += table_->columnWidth(c);
    table_->setFixedWidth(width);
}

// A stretch of 1 against the picture row's 3 shares the spare height about one to three.
void ReviewPanel::dockBesideList(QWidget* widget) { sideColumn_->addWidget(widget, 1); }

void ReviewPanel::showExports(const ExportChoice& exports) {
    const bool on[] = {exports.csv, exports.edl, exports.otio};
    for (int i = 0; i < 3; ++i) exportBoxes_[i]->setChecked(on[i]);
}

// The pointer is kept, not owned, so the review must live until showReview(nullptr). Only the step
// from none to one counts as fresh, and that step loads the video, empties the picture stores and
// moves to the first cut. To change to another review, pass nullptr in between; otherwise the
// pictures and video of the previous one stay.
void ReviewPanel::showReview(const Review* review) {
    const bool fresh = review && !review_;
    review_ = review;
    tempo_->showReview(review);
    spot_->showReview(review);
    strip_->setSpotting(review ? &review->spotting() : nullptr);
    if (!review_) {
        player_->clearVideo();
        // If the loop was on, this fires toggled and so setLooping(false). By now review_ is null,
        // and both marks and setLooping allow for that.
        loop_->setChecked(false);
        strip_->setCutList(nullptr, true);
        strip_->setLabeller({});
        // What the review held of the video goes with it.
        std::map<std::int64_t, QPixmap>().swap(pictures_);
        std::map<std::int64_t, QPixmap>().swap(previews_);
        preview_->showWaiting(QString());
        selectFrame_.reset();
        selectRow_.reset();
        rebuilding_ = true;
        table_->clearContents();
        table_->setRowCount(0);
        rebuilding_ = false;
        return;
    }
    if (fresh) {
        pictures_.clear();
        previews_.clear();
        // The player needs its video before the showFrame at the end of this method, since that
        // call moves the player.
        player_->setVideo(review_->job().scan, review_->job().scan.distanceFromVideoToStart, review_->cuts().frameCount());
        // The labeller reads review_ at each call instead of capturing the pointer, so it follows
        // a later change of it.
        strip_->setLabeller([this](std::int64_t frame) {
            return review_ ? QString::fromStdString(review_->sessionTimecode(frame)) : QString();
        });
    }
    strip_->setCutList(&review_->cuts(), fresh);
    const bool threshold = review_->cuts().hasThreshold();
    // Named as the setup's field is in this mode.
    const bool shots = review_->cuts().mode() == ScanMode::DetectShots;
    // The underlined letter changes with the name, T for Threshold and the first i of Sensitivity.
    thresholdLabel_->setText(shots ? tr("&Threshold:") : tr("Sens&itivity:"));
    threshold_->setAccessibleName(shots ? tr("Threshold") : tr("Sensitivity"));
    threshold_->setVisible(threshold);
    thresholdLabel_->setVisible(threshold);
    // Left alone while the user is typing in it: each keystroke can lead back here, and setText
    // would replace the half-typed text and send the caret to its end.
    if (threshold && !threshold_->hasFocus()) threshold_->setText(QString::number(review_->cuts().threshold()));
    rebuildRows();
    // rebuildRows moves the position only after an edit or when it stood on the selected cut, so a
    // newly opened review is placed here, at frame 0 if it has no cuts.
    if (fresh) showFrame(review_->cuts().entries().empty() ? 0 : review_->cuts().entries().front().frame);
    syncScrollBar();
}

// Refills the table from the cuts and selects the one nearest the wanted frame. With 100 wanted
// and cuts at 40, 96 and 130, the distances are 60, 4 and 30, so row 1 is chosen; on a tie the
// earlier row stays. The wanted frame is that of the old selection, or the position if there was
// none, unless an edit left its own. Needs a non-null review_.
void ReviewPanel::rebuildRows() {
    const auto& entries = review_->cuts().entries();
    // The selection follows the cut it was on, by frame, through new thresholds; an edit says
    // which cut it leaves selected.
    const int oldRow = table_->currentRow();
    std::int64_t selectedFrame = strip_->shownFrame();
    bool previewOnCut = false;
    if (oldRow >= 0 && oldRow < table_->rowCount()) {
        // The table still holds the old rows while the review already holds the new cuts, so the
        // old frame has to be read from the item, before the row count changes.
        if (const auto* item = table_->item(oldRow, FrameNumber)) {
            selectedFrame = item->data(Qt::UserRole).toLongLong();
            previewOnCut = selectedFrame == strip_->shownFrame();
        }
    }
    // Remembered now because both requests are cleared before the end, where this decides whether
    // the position follows the selection. After a mere threshold change it follows only if it
    // stood on the selected cut; otherwise the user keeps the frame being looked at.
    const bool edited = selectFrame_ || selectRow_;
    if (selectFrame_) selectedFrame = *selectFrame_;
    rebuilding_ = true;
    table_->setRowCount(static_cast<int>(entries.size()));
    int ticked = 0;
    int select = entries.empty() ? -1 : 0;
    std::int64_t bestDistance = -1;
    const int rowHeight = thumbnailSize().height() + 6;
    for (int row = 0; row < static_cast<int>(entries.size()); ++row) {
        const auto& e = entries[static_cast<std::size_t>(row)];
        ticked += e.ticked;
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(e.ticked ? Qt::Checked : Qt::Unchecked);
        // setItem hands the item to the table, which deletes the one it replaces.
        table_->setItem(row, Tick, tick);
        auto* number = new QTableWidgetItem(QString::number(row + 1) + (e.manual ? QStringLiteral("*") : QString()));
        if (e.manual) number->setToolTip(tr("Moved or added by hand: kept whatever the threshold"));
        table_->setItem(row, Number, number);
        table_->setItem(row, SessionTimecode, new QTableWidgetItem(QString::fromStdString(review_->sessionTimecode(e.frame))));
        auto* frame = new QTableWidgetItem(QString::number(review_->videoFrame(e.frame)));
        // The cell shows the video's frame number, but the hidden value is the frame counted from
        // the scan start, the count in which the selection is compared.
        frame->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(e.frame));
        table_->setItem(row, FrameNumber, frame);
        // A cut is named by the first frame after it: for video frame 120, Before shows 119 and
        // After 120. A cut at video frame 0 gives −1, which setPictureCell leaves without a
        // picture.
        setPictureCell(row, Before, review_->videoFrame(e.frame) - 1);
        setPictureCell(row, After, review_->videoFrame(e.frame));
        const auto index = static_cast<std::size_t>(row);
        auto* star = new QTableWidgetItem((review_->splitsAt(index) ? QStringLiteral("§") : QString()) +
                                          (review_->important(index) ? QStringLiteral("★") : QString()));
        star->setTextAlignment(Qt::AlignCenter);
        table_->setItem(row, Important, star);
        table_->setRowHeight(row, rowHeight);
        const std::int64_t distance = std::llabs(e.frame - selectedFrame);
        if (bestDistance < 0 || distance < bestDistance) bestDistance = distance, select = row;
    }
    // After a removal the row number wins over the nearest frame. Of 5 cuts, removing row 2
    // selects the one that moved into row 2; removing row 4 leaves 4 cuts, and the clamp gives row
    // 3.
    if (selectRow_ && !entries.empty()) select = std::clamp(*selectRow_, 0, static_cast<int>(entries.size()) - 1);
    // A request serves one rebuild; a second one within the same emit goes back to following the
    // selected cut.
    selectFrame_.reset();
    selectRow_.reset();
    // Done with rebuilding_ still on, so the selection handler does not move the player; the lines
    // below decide that.
    if (select >= 0) table_->setCurrentCell(select, Number);
    rebuilding_ = false;
    fitTable();
    if (select >= 0) {
        table_->scrollToItem(table_->item(select, Number));
        // The preview stays with the selected cut through every edit.
        if (edited || previewOnCut) showFrame(entries[static_cast<std::size_t>(select)].frame);
    }
    const std::size_t held = review_->cuts().suppressed().size();
    summary_->setText(tr("%1 cuts, %2 ticked").arg(entries.size()).arg(ticked) +
                      (held ? tr(", %1 peaks held back by a rule (violet)").arg(held) : QString()) +
                      (review_->cuts().hasThreshold()
                           ? (review_->cuts().mode() == ScanMode::DetectShots ? tr(": drag the orange line or type the threshold")
                                                                             : tr(": drag the orange line or type the sensitivity"))
                           : QString()));
    const bool any = !entries.empty();
    earlier_->setEnabled(any);
    later_->setEnabled(any);
    remove_->setEnabled(any);
}

// The video frame is stored in the item so that showThumbnail can find the cell when the picture
// arrives. The item joins the table after the request is sent, so the answer has to come after
// this method returns to reach it.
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

// The farthest from the frame just kept goes first, so the neighbourhood in view stays.
void ReviewPanel::keepPixmap(std::map<std::int64_t, QPixmap>& kept, std::size_t most, std::int64_t videoFrame, QPixmap pixmap) {
    // Replacing a picture already kept drops nothing. In a full store from 100 to 900, keeping 300
    // drops 900, as 200 is not more than 600; keeping 850 drops 100, as 750 is more than 50. most
    // must be at least 1, because an empty map has no first or last entry to compare.
    if (kept.size() >= most && !kept.contains(videoFrame)) {
        const bool dropFirst = videoFrame - kept.begin()->first > std::prev(kept.end())->first - videoFrame;
        kept.erase(dropFirst ? kept.begin() : std::prev(kept.end()));
    }
    kept[videoFrame] = std::move(pixmap);
}

void ReviewPanel::showThumbnail(std::int64_t videoFrame, const Picture& picture) {
    if (!review_ || picture.rgb.empty()) return;
    const QPixmap pixmap = pixmapOf(picture);
    keepPixmap(pictures_, kMostThumbnails, videoFrame, pixmap);
    // The search does not stop at the first match, since one frame can fill two cells: with cuts
    // at 120 and 121, frame 120 is After in one row and Before in the next.
    for (int row = 0; row < table_->rowCount(); ++row) {
        for (int column : {Before, After}) {
            QTableWidgetItem* item = table_->item(row, column);
            if (item && item->data(Qt::UserRole).toLongLong() == videoFrame) item->setIcon(QIcon(pixmap));
        }
    }
    // The small picture stands in until the large one comes.
    if (strip_->shownFrame() >= 0 && review_->videoFrame(strip_->shownFrame()) == videoFrame && !previews_.contains(videoFrame)) {
        preview_->showPicture(pixmap);
    }
}

// A picture that comes late, when the position has moved on, is stored but not drawn, so it cannot
// replace the frame now shown.
void ReviewPanel::showPreview(std::int64_t videoFrame, const Picture& picture) {
    if (!review_ || picture.rgb.empty()) return;
    const QPixmap pixmap = pixmapOf(picture);
    keepPixmap(previews_, kMostPreviews, videoFrame, pixmap);
    if (strip_->shownFrame() >= 0 && review_->videoFrame(strip_->shownFrame()) == videoFrame) preview_->showPicture(pixmap, videoFrame);
}

// Every move of the position goes through the player, which says where it landed.
void ReviewPanel::showFrame(std::int64_t frame) {
    if (review_) player_->setPosition(frame);
}

// Gathers cuts, hits and both ends of cues into one rising list without repeats: a cut at 50, a
// hit at 50 and a cue from 20 to 80 give 20, 50, 80. A cue with no out yet adds just its in.
std::vector<std::int64_t> ReviewPanel::marks() const {
    std::vector<std::int64_t> out;
    if (!review_) return out;
    for (const CutList::Entry& e : review_->cuts().entries()) out.push_back(e.frame);
    for (const SpotHit& hit : review_->spotting().hits()) out.push_back(hit.frame);
    for (const Cue& cue : review_->spotting().cues()) {
        out.push_back(cue.in);
        if (cue.out) out.push_back(*cue.out);
    }
    // Sorting comes first because unique removes only neighbouring equals.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// For a mark that is a cut, selecting its row moves the position through the table's handler. If
// that row was already selected no signal comes, and for a hit or cue no row matches, so the last
// line moves the position then. Needs an open review.
void ReviewPanel::goToMark(std::int64_t frame) {
    const auto& entries = review_->cuts().entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].frame != frame) continue;
        table_->setCurrentCell(static_cast<int>(i), Number);
        table_->scrollToItem(table_->item(static_cast<int>(i), Number));
        break;
    }
    // A newly selected cut has moved the position already.
    if (player_->position() != frame) showFrame(frame);
}

// The stretch is worked out from the marks and the player's position at this moment; marks changed
// later do not alter it until this runs again.
void ReviewPanel::setLooping(bool on) {
    const auto all = marks();
    player_->setLoop(on ? std::optional(stretchAround(all, player_->position(), review_ ? review_->cuts().frameCount() : 0))
                        : std::nullopt);
}

// Runs on each move the player reports. A loop covers begin up to but not including end, so with a
// loop from 100 to 200, landing on 200 sets a new one around the player's position.
void ReviewPanel::showPosition(std::int64_t frame) {
    if (!review_) return;
    // A loop moves with the position when it is taken out of the stretch.
    if (const auto& loop = player_->loop(); loop && (frame < loop->begin || frame >= loop->end)) setLooping(true);
    strip_->setShownFrame(frame);
    // Played out of the strip's view, the view turns the page.
    const std::int64_t span = strip_->framesInView();
    if (player_->playing() && (frame < strip_->firstInView() || frame >= strip_->firstInView() + span)) {
        // Playing forwards, the frame becomes the first in view; backwards, the last. With 200 in
        // view, frame 400 forwards starts the view at 400, and frame 399 backwards at 200. Near
        // the start, frame 50 backwards would give −149, so it is held at 0.
        strip_->setView(std::max<std::int64_t>(0, player_->speed() > 0 ? frame : frame - span + 1), span);
    }
    const std::int64_t videoFrame = review_->videoFrame(frame);
    previewLabel_->setText(tr("Frame %1   %2").arg(videoFrame).arg(QString::fromStdString(review_->sessionTimecode(frame))));
    // A stored large picture ends the work here, without a request.
    if (const auto found = previews_.find(videoFrame); found != previews_.end()) {
        preview_->showPicture(found->second, videoFrame);
        return;
    }
    if (const QPixmap small = pixmapFor(videoFrame); !small.isNull()) {
        preview_->showPicture(small);
    } else {
        preview_->showWaiting(tr("…"));
    }
    emit previewWanted(videoFrame);
}

// Sets the bar from the strip: 1000 frames with 200 in view give a range of 0 to 800, a page of
// 200 and a step of 10. With everything in view the range is 0 to 0, and the step never falls
// below 1.
void ReviewPanel::syncScrollBar() {
    if (!review_) return;
    // The flag is restored rather than cleared, so a call made during a rebuild does not end that
    // rebuild's muting early. It also covers setRange, which can change the value by itself.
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

void ReviewPanel::nudgeCurrent(std::int64_t delta) {
    table_->setFocus();
    const int row = currentCut();
    if (!review_ || row < 0) return;
    // For a cut at 250 moved by −1 this asks for 249, so the rebuild finds it at distance 0.
    // Cleared after the emit, so a refused nudge does not steer a later rebuild.
    selectFrame_ = review_->cuts().entries()[static_cast<std::size_t>(row)].frame + delta;
    emit nudged(static_cast<std::size_t>(row), delta);
    selectFrame_.reset();
}

void ReviewPanel::removeCurrent() {
    table_->setFocus();
    const int row = currentCut();
    if (!review_ || row < 0) return;
    selectRow_ = row;  // the next cut takes its place, or the one before when it was the last
    emit cutRemoved(static_cast<std::size_t>(row));
    selectRow_.reset();
}

// Returns true when the key belongs to the panel, even if there was nothing to act on, so the
// table does not then use it for itself. Callers must make sure that review_ is set.
bool ReviewPanel::handleKey(int key) {
    const int row = currentCut();
    const std::int64_t position = player_->position();
    switch (key) {
        case Qt::Key_J:
            player_->shuttleBackwards();
            return true;
        case Qt::Key_K:
            player_->pause();
            return true;
        case Qt::Key_L:
            player_->shuttleForwards();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            player_->step(key == Qt::Key_Left ? -1 : 1);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            const auto all = marks();
            // The search starts from the player's position, not the selected row, so it also works
            // from a frame between cuts. With no mark on that side nothing moves.
            if (const auto mark = key == Qt::Key_Up ? markBefore(all, position) : markAfter(all, position)) goToMark(*mark);
            return true;
        }
        case Qt::Key_Home:
            showFrame(0);
            return true;
        case Qt::Key_End:
            showFrame(review_->cuts().frameCount() - 1);
            return true;
        case Qt::Key_Backslash:
            // Goes through the button, so its checked state and the player's loop stay in
            // agreement.
            loop_->toggle();
            return true;
        case Qt::Key_Space:
            // Sends the opposite of the review's own state and leaves the table alone; the tick
            // changes when showReview refills the row.
            if (row >= 0) emit tickToggled(static_cast<std::size_t>(row), !review_->cuts().entries()[static_cast<std::size_t>(row)].ticked);
            return true;
        case Qt::Key_Asterisk:
            if (row >= 0) emit importantToggled(static_cast<std::size_t>(row));
            return true;
        case Qt::Key_M:
            // Hits and cues go by the frame shown, so unlike the tick, star and section keys they
            // need no selected cut.
            if (shownFrame() >= 0) emit hitDropped(shownFrame());
            return true;
        case Qt::Key_I:
            if (shownFrame() >= 0) emit cueInMarked(shownFrame());
            return true;
        case Qt::Key_O:
            if (shownFrame() >= 0) emit cueOutMarked(shownFrame());
            return true;
        case Qt::Key_S:
            if (row >= 0) emit splitToggled(static_cast<std::size_t>(row));
            return true;
        case Qt::Key_Plus:
        // The unshifted key that carries the plus on many keyboards, so nudging later works
        // without Shift.
        case Qt::Key_Equal:
            nudgeCurrent(1);
            return true;
        case Qt::Key_Minus:
            nudgeCurrent(-1);
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            removeCurrent();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit writePressed();
            return true;
        default:
            return false;
    }
}

// The tests run left to right, so handleKey is reached only for a key press on the table with a
// review open. Keys it declines go on to the table as usual.
bool ReviewPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress && review_ &&
        handleKey(static_cast<QKeyEvent*>(event)->key())) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrin
