/*
 * Shows a review's cues and hits in two tables with the reel beside them, and turns edits, key
 * presses and row choices into signals. The panel changes nothing in the review itself: a signal
 * carries the row, which is the index in the review's list, and rebuild() fills the tables again
 * from that list. While rebuild() runs, rebuilding_ keeps the widgets' own change signals from
 * being passed on as if the user had caused them. The rows match the review only as long as
 * showReview() is called again after a change to its lists.
 */
#include "window/spot_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "controller/review.h"

namespace kestrin {
namespace {

// Builds an empty table with the look and behaviour both lists share. The parent owns it. Editing
// is allowed for the whole table here; which cells really open an editor is decided by the flags
// that fixedItem() and editableItem() set.
QTableWidget* spotTable(const QStringList& headers, const char* name, QWidget* parent) {
    auto* t = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    t->horizontalHeader()->setStretchLastSection(true);
    // Row height follows the font, so larger text still fits: a font 16 pixels high gives rows of
    // 22.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    return t;
}

// Without Qt::ItemIsEditable a double-click selects the cell but opens no editor, which suits
// values worked out from the review, such as timecodes.
QTableWidgetItem* fixedItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTableWidgetItem* editableItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    return item;
}

}  // namespace

SpotPanel::SpotPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("spotPanel"));
    cues_ = spotTable({tr("Cue"), tr("In"), tr("Out"), tr("Title"), tr("Notes")}, "cueTable", this);
    cues_->setToolTip(tr("I sets a cue's in, O its out, at the frame shown. Double-click a title or notes to edit; "
                         "Delete removes the cue"));
    hits_ = spotTable({tr("Hit"), tr("Session TC"), tr("Frame")}, "hitTable", this);
    hits_->setToolTip(tr("M drops a hit at the frame shown. Double-click a name to rename it; Delete removes the hit"));
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("spotTabs"));
    tabs_->addTab(cues_, tr("Cues"));
    tabs_->addTab(hits_, tr("Hits"));
    reel_ = new QSpinBox(this);
    reel_->setObjectName(QStringLiteral("reelField"));
    reel_->setRange(1, 99);
    reel_->setAccessibleName(tr("Reel"));
    reel_->setToolTip(tr("The reel the cues are numbered in: 1M1, 1M2… in reel 1"));
    auto* reelLabel = new QLabel(tr("Ree&l:"), this);
    reelLabel->setBuddy(reel_);
    hint_ = new QLabel(tr("M hit, I in, O out"), this);
    hint_->setObjectName(QStringLiteral("spotHint"));

    auto* top = new QHBoxLayout;
    top->addWidget(hint_, 1);
    top->addWidget(reelLabel);
    top->addWidget(reel_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(tabs_, 1);

    // The tables' key presses come to eventFilter() before the tables act on them.
    for (QTableWidget* t : {cues_, hits_}) t->installEventFilter(this);
    connect(reel_, &QSpinBox::valueChanged, this, [this](int reel) {
        if (!rebuilding_) emit reelChosen(reel);
    });
    // What is passed on rebuilds the lists, and the edited item with them: read it first.
    connect(cues_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Only the title and notes columns lead to a signal; the other cue cells are fixed items.
        if (rebuilding_) return;
        const auto row = static_cast<std::size_t>(item->row());
        const int column = item->column();
        const QString text = item->text();
        if (column == CueTitle) emit cueTitled(row, text);
        if (column == CueNotes) emit cueNoted(row, text);
    });
    connect(hits_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (rebuilding_ || item->column() != HitName) return;
        const auto row = static_cast<std::size_t>(item->row());
        const QString text = item->text();
        // The receiver may change the review's hits during this call, so the row is checked again
        // below before the kept name is read.
        emit hitRenamed(row, text);
        // A name refused (an empty one) is not shown: the kept one comes back.
        if (review_ && row < review_->spotting().hits().size() && text != QString::fromStdString(review_->spotting().hits()[row].name)) {
            rebuild();
        }
    });
    connect(cues_, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
        // The current cell can become none (row -1) when a table is emptied, and the row is held
        // against the review's list before it is used as an index.
        if (rebuilding_ || !review_ || row < 0 || row >= static_cast<int>(review_->spotting().cues().size())) return;
        const Cue& cue = review_->spotting().cues()[static_cast<std::size_t>(row)];
        // The column counts too: the Out cell of a closed cue shows its out frame, while any other
        // cell, or the Out cell of an open cue, shows its in.
        emit frameChosen(col == CueOut && cue.out ? *cue.out : cue.in);
    });
    connect(hits_, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (rebuilding_ || !review_ || row < 0 || row >= static_cast<int>(review_->spotting().hits().size())) return;
        emit frameChosen(review_->spotting().hits()[static_cast<std::size_t>(row)].frame);
    });
}

// The review is borrowed, not owned, and is read again by later signals and key presses. Call this
// with nullptr before the review goes away, and with the review again after it changes.
void SpotPanel::showReview(const Review* review) {
    review_ = review;
    rebuild();
}

// Fills both tables and the reel from the review, or empties them without one. setItem() deletes
// the item it replaces, so no pointer to a table item may be kept across this call.
void SpotPanel::rebuild() {
    rebuilding_ = true;
    // Read before the row counts change, since shrinking a table can move or drop its current
    // cell.
    const int cueRow = cues_->currentRow(), hitRow = hits_->currentRow();
    if (!review_) {
        cues_->setRowCount(0);
        hits_->setRowCount(0);
        reel_->setValue(1);
        // This early way out has to lower the flag as well; left up, it would silence every
        // handler that checks it.
        rebuilding_ = false;
        return;
    }
    const Spotting& s = review_->spotting();
    reel_->setValue(s.reel());
    cues_->setRowCount(static_cast<int>(s.cues().size()));
    for (int row = 0; row < cues_->rowCount(); ++row) {
        const Cue& c = s.cues()[static_cast<std::size_t>(row)];
        cues_->setItem(row, CueNumber, fixedItem(QString::fromStdString(s.number(c))));
        cues_->setItem(row, CueIn, fixedItem(QString::fromStdString(review_->sessionTimecode(c.in))));
        auto* out = fixedItem(c.out ? QString::fromStdString(review_->sessionTimecode(*c.out)) : tr("open"));
        // A cue from frame 100 to frame 148 gets the tip "48 frames"; an open cue has no length
        // and gets none.
        if (c.out) out->setToolTip(tr("%1 frames").arg(*c.out - c.in));
        cues_->setItem(row, CueOut, out);
        cues_->setItem(row, CueTitle, editableItem(QString::fromStdString(c.title)));
        auto* notes = editableItem(QString::fromStdString(c.notes));
        notes->setToolTip(notes->text());
        cues_->setItem(row, CueNotes, notes);
    }
    hits_->setRowCount(static_cast<int>(s.hits().size()));
    for (int row = 0; row < hits_->rowCount(); ++row) {
        const SpotHit& h = s.hits()[static_cast<std::size_t>(row)];
        hits_->setItem(row, HitName, editableItem(QString::fromStdString(h.name)));
        hits_->setItem(row, HitTimecode, fixedItem(QString::fromStdString(review_->sessionTimecode(h.frame))));
        // The cell shows the number videoFrame() gives, but choosing the row sends h.frame itself,
        // so the two may differ.
        hits_->setItem(row, HitFrame, fixedItem(QString::number(review_->videoFrame(h.frame))));
    }
    // The fixed columns as wide as a timecode; title and notes share what is left.
    for (QTableWidget* t : {cues_, hits_}) t->resizeColumnsToContents();
    // With a viewport of 600 and fixed columns of 50, 90 and 90, 370 is left and the title gets
    // 185; notes, the last column, stretches over the rest. In a narrow panel the title keeps at
    // least 80.
    const int title = std::max(80, (cues_->viewport()->width() - cues_->columnWidth(CueNumber) - cues_->columnWidth(CueIn) -
                                    cues_->columnWidth(CueOut)) / 2);
    cues_->setColumnWidth(CueTitle, title);
    hits_->setColumnWidth(HitName, std::max(hits_->columnWidth(HitName), 140));
    tabs_->setTabText(0, tr("Cues (%1)").arg(s.cues().size()));
    tabs_->setTabText(1, tr("Hits (%1)").arg(s.hits().size()));
    // The selection stays on the same row number, or moves to the new last row: with row 2 of
    // three removed, min(2, 1) selects row 1. With the flag still up, this sends no frameChosen.
    if (cueRow >= 0 && cues_->rowCount() > 0) cues_->setCurrentCell(std::min(cueRow, cues_->rowCount() - 1), CueTitle);
    if (hitRow >= 0 && hits_->rowCount() > 0) hits_->setCurrentCell(std::min(hitRow, hits_->rowCount() - 1), HitName);
    rebuilding_ = false;
}

// An editor open in a list gets its own keys; the list sees them only when none is.
bool SpotPanel::eventFilter(QObject* watched, QEvent* event) {
    auto* table = qobject_cast<QTableWidget*>(watched);
    // Without a review the keys are left to the table's normal handling, as are other kinds of
    // event.
    if (!table || event->type() != QEvent::KeyPress || !review_) {
        return QWidget::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    const int row = table->currentRow();
    switch (key) {
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            // The key is used up even with no row selected, so it goes no further.
            if (row < 0) return true;
            if (table == cues_) emit cueRemoved(static_cast<std::size_t>(row));
            if (table == hits_) emit hitRemoved(static_cast<std::size_t>(row));
            return true;
        case Qt::Key_M:
        case Qt::Key_I:
        case Qt::Key_O:
            emit reviewKey(key);
            // Returning true keeps the letter from the table, which would otherwise take it as
            // typing to search for an item.
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

}  // namespace kestrin
