#pragma once

#include <cstdint>
#include <map>

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollBar;
class QTableWidget;
class QTableWidgetItem;

namespace kestrin {

class Review;
class SignalStrip;
class TempoPanel;
struct Picture;

// The review of a finished scan's cuts: the detector's signal with its threshold line, the
// frame last clicked, and the list of cuts with the frames either side of each. It shows what
// the core hands it and passes on what the user does; every rule lives in the core.
//
// Keys in the list: Up and Down move between cuts, Space ticks or unticks, + and - nudge by a
// frame, Delete removes, Enter writes the marker file.
class ReviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReviewPanel(QWidget* parent = nullptr);

    // The review to show, again after every change; nullptr when none is open.
    void showReview(const Review* review);
    void showThumbnail(std::int64_t videoFrame, const Picture& picture);

    SignalStrip* strip() const { return strip_; }
    TempoPanel* tempoPanel() const { return tempo_; }
    QTableWidget* cutTable() const { return table_; }
    QScrollBar* scrollBar() const { return scroll_; }
    QPushButton* writeButton() const { return write_; }
    QPushButton* discardButton() const { return discard_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* earlierButton() const { return earlier_; }
    QPushButton* laterButton() const { return later_; }
    // The cut the list has selected (its index), or -1.
    int currentCut() const;
    // The frame the preview shows (counted from the scan start), -1 for none.
    std::int64_t shownFrame() const;

    static constexpr int kThumbWidth = 96;
    static constexpr int kThumbHeight = 54;
    static constexpr int kPreviewWidth = 128;
    static constexpr int kPreviewHeight = 72;

signals:
    void tickToggled(std::size_t index, bool ticked);
    void nudged(std::size_t index, std::int64_t delta);
    void cutAdded(std::int64_t frame);
    void cutRemoved(std::size_t index);
    void thresholdChosen(std::int32_t threshold);
    void writePressed();
    void discardPressed();
    void thumbnailWanted(std::int64_t videoFrame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildRows();
    void showFrame(std::int64_t frame);
    void syncScrollBar();
    void setPictureCell(int row, int column, std::int64_t videoFrame);
    QPixmap pixmapFor(std::int64_t videoFrame) const;

    const Review* review_ = nullptr;
    SignalStrip* strip_;
    QScrollBar* scroll_;
    QLabel* summary_;
    QLabel* preview_;
    QLabel* previewLabel_;
    QTableWidget* table_;
    QPushButton* earlier_;
    QPushButton* later_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* discard_;
    QPushButton* write_;
    TempoPanel* tempo_;
    std::map<std::int64_t, QPixmap> pictures_;  // by video frame, as they arrive
    bool rebuilding_ = false;
};

}  // namespace kestrin
