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

namespace kestrin {
namespace {

QString figure(const std::optional<double>& v) { return v ? QString::number(*v, 'f', 2) : QStringLiteral("-"); }

QDoubleSpinBox* bpmBox(double value) {
    auto* box = new QDoubleSpinBox;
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
      summary_(new QLabel),
      table_(new QTableWidget(0, 6)) {
    for (const double step : kTempoSteps) step_->addItem(QString::number(step), step);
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
    auto* terms = new QVBoxLayout;
    terms->addLayout(range);
    terms->addLayout(grid);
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
    s.downbeat = downbeat_->currentIndex() == 0 ? DownbeatRule::Free : DownbeatRule::AtScanStart;
    s.scanStartFrame = scanStartFrame_;
    return s;
}

void TempoPanel::showReview(const Review* review) {
    std::vector<std::size_t> entries;
    const std::vector<Hit> hits = review ? review->hits(&entries) : std::vector<Hit>();
    const std::size_t row = review ? review->job().rateRow : rateRow_;
    const std::int64_t start = review ? review->scanStartSessionFrame() : 0;
    QStringList starred;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (hits[i].important) starred << QString::number(entries[i] + 1);
    }
    important_->setText(starred.join(QStringLiteral(", ")));
    const bool same = row == rateRow_ && start == scanStartFrame_ && hits.size() == hits_.size() &&
                      std::equal(hits.begin(), hits.end(), hits_.begin(), [](const Hit& a, const Hit& b) {
                          return a.frame == b.frame && a.important == b.important;
                      });
    if (!same) {
        setHits(hits, row, start);
        entryOfHit_ = std::move(entries);
    }
}

void TempoPanel::setHits(std::vector<Hit> hits, std::size_t rateRow, std::int64_t scanStartFrame) {
    hits_ = std::move(hits);
    rateRow_ = rateRow;
    scanStartFrame_ = scanStartFrame;
    fits_.clear();
    table_->setRowCount(0);
    summary_->setText(tr("%n ticked cut(s) to search", nullptr, static_cast<int>(hits_.size())));
    find_->setEnabled(!hits_.empty());
    emit gridChosen(std::nullopt, 0.5);
    emit tempoChosen(std::nullopt);
}

void TempoPanel::findPressed() {
    const TempoSearch s = search();
    fits_ = findTempos(hits_, s);
    table_->setRowCount(static_cast<int>(fits_.size()));
    const double fps = static_cast<double>(FrameRateTable[rateRow_].rateNum) / static_cast<double>(FrameRateTable[rateRow_].rateDen);
    for (std::size_t r = 0; r < fits_.size(); ++r) {
        const TempoFit& f = fits_[r];
        const QString cells[] = {QString::number(f.bpm, 'f', 2), figure(f.importantMean), figure(f.importantMax),
                                 figure(f.otherMean), QStringLiteral("%1 of %2").arg(f.within).arg(f.places.size()),
                                 QString::number(f.grid.downbeat / fps, 'f', 3)};
        for (int c = 0; c < 6; ++c) table_->setItem(static_cast<int>(r), c, new QTableWidgetItem(cells[c]));
    }
    summary_->setText(fits_.empty() ? tr("No tempo in the range.")
                                    : tr("%1 tempos, best first; frames off to the nearest line of the grid.")
                                          .arg(fits_.size()));
    if (!fits_.empty()) table_->selectRow(0);
}

void TempoPanel::rowChosen() {
    const auto rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty() || static_cast<std::size_t>(rows.front().row()) >= fits_.size()) {
        emit gridChosen(std::nullopt, 0.5);
        emit tempoChosen(std::nullopt);
        return;
    }
    const TempoFit& fit = fits_[static_cast<std::size_t>(rows.front().row())];
    emit gridChosen(fit.grid, search().toleranceFrames);
    TempoChoice choice;
    // The downbeat as listed: the file's own markers (the video start among them) would find
    // another phase and another bar 1.
    choice.search = search();
    choice.search.downbeat = DownbeatRule::AtFrame;
    choice.search.downbeatFrame = fit.grid.downbeat;
    choice.sections = {TempoSection{0, fit.bpm}};
    for (std::size_t i = 0; i < hits_.size(); ++i) {
        if (hits_[i].important) choice.important.push_back(i);
    }
    emit tempoChosen(choice);
}

}  // namespace kestrin
