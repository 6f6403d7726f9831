#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include <QPixmap>
#include <QWidget>

#include <vector>

#include "window/sound_output.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTableWidget;
class QTableWidgetItem;
class QVBoxLayout;

namespace kestrin {

class Player;
class PreviewView;
class Review;
class SegmentedControl;
class SignalStrip;
class SpotPanel;
class TempoPanel;
struct ExportChoice;
struct Picture;

// The review of a finished scan's cuts: the detector's signal with its threshold line and a
// timecode ruler across the whole width, the list of cuts with the frames either side of each,
// and a large picture of the frame shown. It shows what the core hands it and passes on what the
// user does; every rule lives in the core.
//
// Keys (wherever the focus is in the panel, without a click first): Up and Down move between
// cuts, Space ticks or unticks, * marks or unmarks important (a star), S starts or ends a tempo
// section at the cut, + and - nudge by a frame, Delete removes, Enter writes the marker file;
// M drops a hit, I and O set a cue's in and out, at the frame shown.
// The player's: J, K and L shuttle (L again twice as fast, J backwards), Left and Right step a
// frame, Up and Down go to the mark before or after the position (selecting it when it is a cut),
// Home and End to the first and last frame, \ loops the stretch between the marks either side.
class ReviewPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReviewPanel(QWidget* parent = nullptr);

    // The review to show, again after every change; nullptr when none is open.
    void showReview(const Review* review);
    void showThumbnail(std::int64_t videoFrame, const Picture& picture);
    void showPreview(std::int64_t videoFrame, const Picture& picture);
    void showExports(const ExportChoice& exports);
    // A widget of the window (the console) shown beside the list under the preview while the
    // review is open; the window takes it back by giving it another parent.
    void dockBesideList(QWidget* widget);

    SignalStrip* strip() const { return strip_; }
    TempoPanel* tempoPanel() const { return tempo_; }
    SpotPanel* spotPanel() const { return spot_; }
    // Shows and folds the tempo panel.
    QPushButton* tempoToggle() const { return tempoToggle_; }
    QTableWidget* cutTable() const { return table_; }
    QScrollBar* scrollBar() const { return scroll_; }
    PreviewView* preview() const { return preview_; }
    Player* player() const { return player_; }
    QPushButton* playButton() const { return play_; }
    QPushButton* loopButton() const { return loop_; }
    // The frames Up and Down and the loop move between, rising: the cuts.
    std::vector<std::int64_t> marks() const;
    QLineEdit* thresholdField() const { return threshold_; }
    SegmentedControl* rowSizeControl() const { return rowSize_; }
    QCheckBox* exportBox(int which) const { return exportBoxes_[which]; }  // CSV, EDL, OTIO
    QPushButton* writeButton() const { return write_; }
    QPushButton* discardButton() const { return discard_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* earlierButton() const { return earlier_; }
    QPushButton* laterButton() const { return later_; }
    // The cut the list has selected (its index), or -1.
    int currentCut() const;
    // The frame the preview shows (counted from the scan start), -1 for none: the one frame
    // M, I and O mark.
    std::int64_t shownFrame() const;

    // Row heights the user picks between: thumbnails of 64 x 36 or 128 x 72.
    enum class RowSize { Small, Large };
    void setRowSize(RowSize size);
    RowSize rowSize() const { return rowSizeChoice_; }
    QSize thumbnailSize() const;

    static constexpr int kThumbWidth = 128;  // the largest a thumbnail is drawn
    static constexpr int kThumbHeight = 72;

    enum Column { Tick, Number, SessionTimecode, FrameNumber, Before, After, Important, kColumns };

signals:
    void tickToggled(std::size_t index, bool ticked);
    void importantToggled(std::size_t index);
    void splitToggled(std::size_t index);
    void nudged(std::size_t index, std::int64_t delta);
    void cutAdded(std::int64_t frame);
    void cutRemoved(std::size_t index);
    void hitDropped(std::int64_t frame);
    void cueInMarked(std::int64_t frame);
    void cueOutMarked(std::int64_t frame);
    void thresholdChosen(std::int32_t threshold);
    void thresholdTyped(const QString& text);
    void exportsChosen(bool csv, bool edl, bool otio);
    void rowSizeChosen(kestrin::ReviewPanel::RowSize size);
    void writePressed();
    void discardPressed();
    void thumbnailWanted(std::int64_t videoFrame);
    void previewWanted(std::int64_t videoFrame);
    void playingSilently(kestrin::Silence why);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(int key);
    void rebuildRows();
    void showFrame(std::int64_t frame);
    void showPosition(std::int64_t frame);
    void goToMark(std::int64_t frame);
    void setLooping(bool on);
    void syncScrollBar();
    void fitTable();
    void setPictureCell(int row, int column, std::int64_t videoFrame);
    QPixmap pixmapFor(std::int64_t videoFrame) const;
    void keepPixmap(std::map<std::int64_t, QPixmap>& kept, std::size_t most, std::int64_t videoFrame, QPixmap pixmap);
    void nudgeCurrent(std::int64_t delta);
    void removeCurrent();

    const Review* review_ = nullptr;
    SignalStrip* strip_;
    QScrollBar* scroll_;
    QLabel* summary_;
    QLineEdit* threshold_;
    QLabel* thresholdLabel_;
    PreviewView* preview_;
    Player* player_;
    QPushButton* play_;
    QPushButton* loop_;
    QLabel* previewLabel_;
    QLabel* legend_;
    QTableWidget* table_;
    QVBoxLayout* sideColumn_;
    SegmentedControl* rowSize_ = nullptr;
    QCheckBox* exportBoxes_[3];
    QPushButton* earlier_;
    QPushButton* later_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* discard_;
    QPushButton* write_;
    TempoPanel* tempo_;
    QPushButton* tempoToggle_;
    SpotPanel* spot_;
    // By video frame, as they arrive; bounded like the core's own store of them.
    std::map<std::int64_t, QPixmap> pictures_;
    std::map<std::int64_t, QPixmap> previews_;
    // The cut an edit is about to leave selected: by frame (a nudge, an added cut) or by row (a
    // removed cut's neighbour).
    std::optional<std::int64_t> selectFrame_;
    std::optional<int> selectRow_;
    RowSize rowSizeChoice_ = RowSize::Small;
    bool rebuilding_ = false;
};

}  // namespace kestrin
