/*
 * Searches the hits of a review for tempos that fit them and lets the user pick one for each
 * section. showReview() or setHits() brings in the hits and clears old results, findPressed() runs
 * the search into sectionFits_, showSection() lists one section's fits, and rowChosen() stores the
 * pick and sends out its grid and the whole choice. sectionFits_ and picks_ run in parallel, one
 * entry a section, and fits_ is a copy of the list on show. Section k, for k above 0, starts at
 * the hit splits_[k - 1].
 */
#include "window/tempo_panel.h"

#include <algorithm>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controller/review.h"
#include "tempo/tempo_map.h"

namespace kestrin {
namespace {

// Two decimals, or "-" where the fit has no such figure.
QString figure(const std::optional<double>& v) { return v ? QString::number(*v, 'f', 2) : QStringLiteral("-"); }

QDoubleSpinBox* bpmBox(double value) {
    auto* box = new QDoubleSpinBox;
    // The range comes before the value: a new QDoubleSpinBox ends at 99.99 and would cut a start
    // value of 180 down to that.
    box->setRange(10.0, 400.0);
    box->setMaximumWidth(110);
    box->setDecimals(2);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" BPM"));
    return box;
}

}  // namespace

TempoPanel::TempoPanel(QWidget* parent)
    : QWidget(parent),
      low_(bpmBox(60.0)),
      high_(bpmBox(180.0)),
      step_(new QComboBox),
      unit_(new QComboBox),
      meter_(new QComboBox),
      landing_(new QComboBox),
      downbeat_(new QComboBox),
      important_(new QLineEdit),
      find_(new QPushButton(tr("Find tempo"))),
      split_(new QPushButton(tr("Split here"))),
      section_(new QComboBox),
      summary_(new QLabel),
      table_(new QTableWidget(0, 6)) {
    // The step is kept as item data, so search() reads back the exact number and not its text.
    for (const double step : kTempoSteps) step_->addItem(QString::number(step), step);
    // Units, meters and landings are listed in the order of their tables, because search() uses
    // the chosen index to look up the same table. Sorting a list or adding an entry to it alone
    // would make it pick the wrong row.
    for (const auto& row : kBeatUnits) unit_->addItem(QString::fromUtf8(row.token));
    for (const Meter& m : kMeters) meter_->addItem(QStringLiteral("%1/%2").arg(m.beats).arg(m.unit));
    meter_->setCurrentIndex(2);
    for (const auto& row : kLandings) landing_->addItem(QString::fromUtf8(row.token));
    downbeat_->addItem(tr("free"));
    downbeat_->addItem(tr("at the scan start"));
    table_->setHorizontalHeaderLabels(
        {tr("BPM"), tr("imp. mean"), tr("imp. max"), tr("others"), tr("within"), tr("bar 1 (s)")});
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setVisible(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // Two short rows, so the review keeps its width on a small screen.
    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(tr("Tempo")));
    range->addWidget(low_);
    range->addWidget(new QLabel(QStringLiteral("–")));
    range->addWidget(high_);
    range->addWidget(new QLabel(tr("step")));
    range->addWidget(step_);
    range->addWidget(new QLabel(tr("important")));
    range->addWidget(important_);
    important_->setPlaceholderText(tr("press I on a cut"));
    important_->setReadOnly(true);
    important_->setToolTip(tr("The starred cuts of the list: select a cut and press I"));
    important_->setMaximumWidth(120);
    auto* grid = new QHBoxLayout;
    grid->addWidget(unit_);
    grid->addWidget(meter_);
    grid->addWidget(new QLabel(tr("on")));
    grid->addWidget(landing_);
    grid->addWidget(new QLabel(tr("bar 1")));
    grid->addWidget(downbeat_);
    grid->addWidget(find_);
    grid->addWidget(split_);
    split_->setToolTip(tr("A tempo section of its own from the selected cut on, or none again (S)"));
    split_->setAutoDefault(false);
    // A click on the button leaves the keyboard focus where it was.
    split_->setFocusPolicy(Qt::NoFocus);
    auto* terms = new QVBoxLayout;
    terms->addLayout(range);
    terms->addLayout(grid);
    terms->addWidget(section_);
    section_->setVisible(false);
    section_->setToolTip(tr("The section whose tempos the list shows and the strip draws"));
    terms->addWidget(summary_);
    terms->addStretch(1);
    // The terms on the left, the tempos found beside them: the review grows by two rows only.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(terms, 0);
    row->addWidget(table_, 1);
    summary_->setWordWrap(true);
    table_->setMaximumHeight(96);
    find_->setEnabled(false);

    connect(find_, &QPushButton::clicked, this, &TempoPanel::findPressed);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &TempoPanel::rowChosen);
    // This also fires with -1 when the box is cleared, which showSection() has to accept.
    connect(section_, &QComboBox::currentIndexChanged, this, &TempoPanel::showSection);
}

TempoSearch TempoPanel::search() const {
    TempoSearch s;
    s.rateRow = rateRow_;
    s.lowBpm = low_->value();
    s.highBpm = high_->value();
    s.step = step_->currentData().toDouble();
    s.unit = kBeatUnits[static_cast<std::size_t>(unit_->currentIndex())].unit;
    s.meter = kMeters[static_cast<std::size_t>(meter_->currentIndex())];
    s.landing = kLandings[static_cast<std::size_t>(landing_->currentIndex())].landing;
    // Index 0 is "free", the first entry added in the constructor; the order there must stay in
    // step with this test.
    s.downbeat = downbeat_->currentIndex() == 0 ? DownbeatRule::Free : DownbeatRule::AtScanStart;
    s.scanStartFrame = scanStartFrame_;
    return s;
}

// Takes the review's hits, but resets the results only if the rate, the start, the splits or a
// hit's frame or flag differ. The picked tempos thus outlive calls that change none of these.
void TempoPanel::showReview(const Review* review) {
    std::vector<std::size_t> entries;
    const std::vector<Hit> hits = review ? review->hits(&entries) : std::vector<Hit>();
    const std::size_t row = review ? review->job().rateRow : rateRow_;
    const std::int64_t start = review ? review->scanStartSessionFrame() : 0;
    QStringList starred;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        // Rows count from 0 and the list shown from 1: starred hits in rows 1 and 4 read "2, 5".
        if (hits[i].important) starred << QString::number(entries[i] + 1);
    }
    important_->setText(starred.join(QStringLiteral(", ")));
    std::vector<std::size_t> splits = review ? review->splitHits() : std::vector<std::size_t>();
    const bool same = row == rateRow_ && start == scanStartFrame_ && splits == splits_ && hits.size() == hits_.size() &&
                      std::equal(hits.begin(), hits.end(), hits_.begin(), [](const Hit& a, const Hit& b) {
                          return a.frame == b.frame && a.important == b.important;
                      });
    if (!same) {
        // setHits() leaves splits_ alone, so the new splits are stored here, next to the hits they
        // index.
        splits_ = std::move(splits);
        setHits(hits, row, start);
        entryOfHit_ = std::move(entries);
    }
}

// Replaces the hits and drops the results found for the old ones. rateRow must be a row of
// FrameRateTable, as showSection() indexes the table with it unchecked.
void TempoPanel::setHits(std::vector<Hit> hits, std::size_t rateRow, std::int64_t scanStartFrame) {
    hits_ = std::move(hits);
    rateRow_ = rateRow;
    scanStartFrame_ = scanStartFrame;
    // The results go before the section box is cleared, because clearing it can call
    // showSection(), which must find nothing left to list.
    fits_.clear();
    sectionFits_.clear();
    picks_.clear();
    section_->clear();
    section_->setVisible(false);
    table_->setRowCount(0);
    // Set after the section box is cleared, since showSection() may just have written its own text
    // here.
    summary_->setText(tr("%n ticked cut(s) to search", nullptr, static_cast<int>(hits_.size())));
    find_->setEnabled(!hits_.empty());
    // Listeners are told that no grid and no tempo is chosen any more, so nothing drawn or kept
    // from the old hits stays.
    emit gridChosen(std::nullopt, 0.5);
    emit tempoChosen(std::nullopt);
}

void TempoPanel::findPressed() {
    const TempoSearch s = search();
    sectionFits_ = splits_.empty() ? std::vector<std::vector<TempoFit>>{findTempos(hits_, s)}
                                   : findSectionTempos(hits_, s, splits_);
    // Each section starts with row 0 picked, the best of its list.
    picks_.assign(sectionFits_.size(), 0);
    // The first item added would make itself current and call showSection() with the box half
    // filled; the call at the end does it once, when all is ready.
    section_->blockSignals(true);
    section_->clear();
    for (std::size_t k = 0; k < sectionFits_.size(); ++k) {
        const std::size_t first = k == 0 ? 0 : splits_[k - 1];
        // With splits_ {4} and the fifth hit in row 6 of the cut list, the second entry reads
        // "section 2, from cut 7". Where no row is known for the hit, its own number stands in.
        const std::size_t number = first < entryOfHit_.size() ? entryOfHit_[first] + 1 : first + 1;
        section_->addItem(tr("section %1, from cut %2").arg(k + 1).arg(number));
    }
    section_->blockSignals(false);
    section_->setVisible(sectionFits_.size() > 1);
    showSection(0);
}

void TempoPanel::showSection(int section) {
    const auto k = static_cast<std::size_t>(std::max(section, 0));
    fits_ = k < sectionFits_.size() ? sectionFits_[k] : std::vector<TempoFit>();
    const bool wasShowing = showingSection_;
    // Emptying and filling the table changes the selection; the flag makes rowChosen() ignore
    // that, so the stored pick is not overwritten.
    showingSection_ = true;
    table_->clearSelection();
    table_->setRowCount(static_cast<int>(fits_.size()));
    // Grid positions are in frames and the last column in seconds: at 30000/1001 frames a second,
    // a downbeat at frame 300 shows as 10.010.
    const double fps = static_cast<double>(FrameRateTable[rateRow_].rateNum) / static_cast<double>(FrameRateTable[rateRow_].rateDen);
    for (std::size_t r = 0; r < fits_.size(); ++r) {
        const TempoFit& f = fits_[r];
        const QString cells[] = {QString::number(f.bpm, 'f', 2), figure(f.importantMean), figure(f.importantMax),
                                 figure(f.otherMean), QStringLiteral("%1 of %2").arg(f.within).arg(f.places.size()),
                                 QString::number(f.grid.downbeat / fps, 'f', 3)};
        for (int c = 0; c < 6; ++c) table_->setItem(static_cast<int>(r), c, new QTableWidgetItem(cells[c]));
    }
    showingSection_ = wasShowing;
    summary_->setText(fits_.empty() ? tr("No tempo in the range.")
                                    : tr("%1 tempos, best first; frames off to the nearest line of the grid.")
                                          .arg(fits_.size()));
    // Done after the flag is put back, so this selection does reach rowChosen(), which sends out
    // the grid and tempo. The selection was cleared above, so even the same row counts as a
    // change.
    if (!fits_.empty() && k < picks_.size()) table_->selectRow(picks_[k]);
}

void TempoPanel::rowChosen() {
    if (showingSection_) return;
    const auto rows = table_->selectionModel()->selectedRows();
    const auto k = static_cast<std::size_t>(std::max(section_->currentIndex(), 0));
    // No row selected, or one the lists do not cover, counts as no choice.
    if (rows.isEmpty() || static_cast<std::size_t>(rows.front().row()) >= fits_.size() || k >= picks_.size()) {
        emit gridChosen(std::nullopt, 0.5);
        emit tempoChosen(std::nullopt);
        return;
    }
    // Kept for each section, so coming back to a section selects its earlier pick again.
    picks_[k] = rows.front().row();
    // The strip draws the grid of the section shown.
    emit gridChosen(fits_[static_cast<std::size_t>(picks_[k])].grid, search().toleranceFrames);
    TempoChoice choice;
    // The downbeat as listed: the file's own markers (the video start among them) would find
    // another phase and another bar 1.
    choice.search = search();
    choice.search.downbeat = DownbeatRule::AtFrame;
    choice.search.downbeatFrame = sectionFits_[0][static_cast<std::size_t>(picks_[0])].grid.downbeat;
    choice.sections.clear();
    for (std::size_t j = 0; j < sectionFits_.size(); ++j) {
        if (sectionFits_[j].empty()) {
            emit tempoChosen(std::nullopt);  // a section without a tempo writes no file
            return;
        }
        // With splits_ {4} and picks of 120 and 96 BPM, the sections are hit 0 at 120 and hit 4 at
        // 96.
        choice.sections.push_back({j == 0 ? 0 : splits_[j - 1], sectionFits_[j][static_cast<std::size_t>(picks_[j])].bpm});
    }
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        // These are indexes into hits_, not rows of the cut list.
        if (hits_[i].important) choice.important.push_back(i);
    }
    emit tempoChosen(choice);
}

}  // namespace kestrin
