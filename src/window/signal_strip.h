#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

#include "tempo/beat_grid.h"

class QPainter;

namespace kestrin {

class CutList;
class Spotting;

// The detector's signal over the scanned frames, drawn by its own painter: one column of pixels
// shows the smallest and largest value of the frames it covers, so a film of hours draws as
// quickly as a minute. The threshold is a line that can be dragged; cuts are marks on the frames
// they fall on; a click shows a frame. Under the signal a ruler names the frames in view at
// every zoom. The wheel zooms around the pointer, the scroll bar (or Shift and the wheel) moves
// along.
class SignalStrip : public QWidget {
    Q_OBJECT
public:
    explicit SignalStrip(QWidget* parent = nullptr);

    // What to draw; the list must outlive its showing (the panel sets it again on every change).
    // A new list (`fresh`) is shown whole, on a scale of its own.
    void setCutList(const CutList* cuts, bool fresh);
    void setShownFrame(std::int64_t frame);
    // The hits and cues to draw over the signal (hits as yellow pins, cues as green bands with
    // their number); it must outlive its showing, as the list must.
    void setSpotting(const Spotting* spotting);
    // What the ruler calls a frame of the stretch (the session's timecode); none: no ruler.
    void setLabeller(std::function<QString(std::int64_t)> labeller);
    // The frames the ruler names in view, and the step between them.
    std::vector<std::int64_t> rulerFrames() const;
    std::int64_t rulerStep() const;
    static constexpr int kRulerHeight = 18;
    std::int64_t shownFrame() const { return shown_; }

    // The frames in view, [first, first + span).
    std::int64_t firstInView() const { return first_; }
    std::int64_t framesInView() const { return span_; }
    void setView(std::int64_t first, std::int64_t span);

    // What the strip says of a frame a rule of the shot detector kept from cutting, under the
    // pointer at x (within a few pixels); empty where there is none.
    QString suppressionAt(int x) const;
    static QString ruleText(int rule);
    void setDefaultToolTip(const QString& tip);

    // Where the threshold line lies for a value, and the value at a height, on the strip's scale.
    int heightOf(double value) const;
    std::int32_t thresholdAt(int y) const;
    int columnOf(std::int64_t frame) const;
    std::int64_t frameAt(int x) const;

    // A tempo's bars and beats drawn over the signal, `offset` being the session frame of the
    // strip's frame 0; cuts within `tolerance` frames of a landing line are marked as landing.
    void setBeatGrid(std::optional<BeatGrid> grid, double offset, double tolerance);
    const std::optional<BeatGrid>& beatGrid() const { return beats_; }

    QSize sizeHint() const override { return {600, 124}; }
    QSize minimumSizeHint() const override { return {200, 110}; }

signals:
    void frameClicked(std::int64_t frame);
    void thresholdDragged(std::int32_t threshold);
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::int64_t frameCount() const;
    bool nearThreshold(int y) const;
    int plotHeight() const { return height() - kRulerHeight; }
    void paintRuler(QPainter& p);

    const CutList* cuts_ = nullptr;
    std::function<QString(std::int64_t)> labeller_;
    QString defaultTip_;
    double top_ = 1.0;  // the value at the top of the strip
    std::int64_t first_ = 0;
    std::int64_t span_ = 1;
    std::int64_t shown_ = -1;
    bool draggingThreshold_ = false;
    bool scrubbing_ = false;  // a click held and dragged along the frames
    std::optional<BeatGrid> beats_;
    double beatOffset_ = 0.0, beatTolerance_ = 0.5;
    void paintBeats(class QPainter& p) const;
    void paintSpotting(QPainter& p) const;
    const Spotting* spotting_ = nullptr;
};

}  // namespace kestrin
