#pragma once

#include <cstddef>
#include <cstdint>

#include <QWidget>

class QLabel;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace kestrin {

class Review;

// What is spotted in a review, beside its picture: the cues (number, in, out, title, notes)
// and the hits (name, where), the titles, notes and names editable in place, Delete removing
// the selected one, and the reel the cues are numbered in. It shows the core's lists and
// passes on what the user does.
class SpotPanel : public QWidget {
    Q_OBJECT
public:
    explicit SpotPanel(QWidget* parent = nullptr);

    void showReview(const Review* review);

    QTabWidget* tabs() const { return tabs_; }
    QTableWidget* cueTable() const { return cues_; }
    QTableWidget* hitTable() const { return hits_; }
    QSpinBox* reelField() const { return reel_; }

    enum CueColumn { CueNumber, CueIn, CueOut, CueTitle, CueNotes, kCueColumns };
    enum HitColumn { HitName, HitTimecode, HitFrame, kHitColumns };

signals:
    void hitRenamed(std::size_t index, const QString& name);
    void hitRemoved(std::size_t index);
    void cueTitled(std::size_t index, const QString& title);
    void cueNoted(std::size_t index, const QString& notes);
    void cueRemoved(std::size_t index);
    void reelChosen(int reel);
    // A row chosen: the frame (from the scan start) to show.
    void frameChosen(std::int64_t frame);
    // A key of the review's own (M, I, O...) pressed in one of the lists.
    void reviewKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();

    const Review* review_ = nullptr;
    QTabWidget* tabs_;
    QTableWidget* cues_;
    QTableWidget* hits_;
    QSpinBox* reel_;
    QLabel* hint_;
    bool rebuilding_ = false;
};

}  // namespace kestrin
