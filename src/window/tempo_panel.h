#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QWidget>

#include "tempo/tempo_choice.h"
#include "tempo/tempo_search.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kestrin {

class Review;

// Find tempo: the search's terms, a Find button and the ranked tempos of the hits it is given;
// choosing a row hands its grid on (to draw as beat lines). It holds no rule of its own: the
// search is the core's.
class TempoPanel : public QWidget {
    Q_OBJECT
public:
    explicit TempoPanel(QWidget* parent = nullptr);

    // The hits to search (frames from the session start), the session's rate and the scan
    // start's frame; the list of results is cleared.
    void setHits(std::vector<Hit> hits, std::size_t rateRow, std::int64_t scanStartFrame);

    // The ticked cuts of a review as the hits, its starred cuts the important ones (again after
    // every change; the results stay while the hits and their flags do); nullptr for none.
    void showReview(const Review* review);
    // The session frame of the review's scan start: where the strip's frame 0 lies.
    std::int64_t scanStartFrame() const { return scanStartFrame_; }

    QPushButton* findButton() const { return find_; }
    // Starts a tempo section at the review's selected cut (or ends it); the review acts on it.
    QPushButton* splitButton() const { return split_; }
    // With sections: which one the list shows.
    QComboBox* sectionBox() const { return section_; }
    QTableWidget* resultTable() const { return table_; }
    QComboBox* meterBox() const { return meter_; }
    // The starred cuts by their number in the cut list ("2, 5"), as the review flags them.
    QLineEdit* importantField() const { return important_; }
    QComboBox* stepBox() const { return step_; }
    const std::vector<TempoFit>& fits() const { return fits_; }  // of the section shown
    // The search as the controls set it.
    TempoSearch search() const;

signals:
    // A result picked, or nothing when the list is cleared.
    void gridChosen(std::optional<kestrin::BeatGrid> grid, double toleranceFrames);
    // The same pick as the tempo to write: one section from the first hit, the important hits
    // by their index among the hits.
    void tempoChosen(std::optional<kestrin::TempoChoice> choice);

private:
    void findPressed();
    void rowChosen();
    void showSection(int section);

    std::vector<Hit> hits_;
    std::vector<std::size_t> entryOfHit_;  // each hit's row in the cut list
    std::size_t rateRow_ = 0;
    std::int64_t scanStartFrame_ = 0;
    std::vector<TempoFit> fits_;
    std::vector<std::size_t> splits_;  // the hits later sections start on
    std::vector<std::vector<TempoFit>> sectionFits_;
    std::vector<int> picks_;  // the row picked in each section's list
    bool showingSection_ = false;
    QDoubleSpinBox* low_;
    QDoubleSpinBox* high_;
    QComboBox* step_;
    QComboBox* unit_;
    QComboBox* meter_;
    QComboBox* landing_;
    QComboBox* downbeat_;
    QLineEdit* important_;
    QPushButton* find_;
    QPushButton* split_;
    QComboBox* section_;
    QLabel* summary_;
    QTableWidget* table_;
};

}  // namespace kestrin
