/*
 * Draws a cut list's signal, cuts, beats and spotting, and turns mouse and wheel input into
 * frames, threshold values and a new view. Everything drawn is placed through one mapping: first_
 * and span_ set the horizontal scale for columnOf and frameAt, top_ sets the vertical one for
 * heightOf and thresholdAt. The setters store their state and ask for a repaint, and paintEvent
 * builds the whole picture anew from it. The cut list is only read here: a dragged threshold
 * leaves as a signal, and the line moves once the list itself holds the new value.
 */
#include "window/signal_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "cutlist/cut_list.h"
#include "cutlist/spotting.h"
#include "scan/shot_detector.h"

namespace kestrin {
namespace {

// Empty pixels above and below the signal. heightOf and thresholdAt both count from it, so a
// change has to reach both or a dragged line would part from the pointer.
constexpr int kMargin = 4;
const QColor kBackground(0x1e, 0x24, 0x2b);
const QColor kSignal(0x9f, 0xd0, 0xf6);
const QColor kSignalBase(0x3c, 0x62, 0x86);
const QColor kThreshold(0xf0, 0xa0, 0x30);
const QColor kTicked(0xff, 0xff, 0xff);
const QColor kUnticked(0x6a, 0x70, 0x78);
const QColor kKeyFrame(0x9c, 0xd0, 0x8a);
const QColor kShown(0xe0, 0x50, 0x60);
// The fourth number is the alpha: bars, beats and the cue band are translucent, so the signal
// drawn before them still shows through.
const QColor kBarLine(0xd8, 0xc0, 0x70, 0xb0);
const QColor kBeatLine(0xd8, 0xc0, 0x70, 0x50);
const QColor kLanding(0x70, 0xe0, 0x90);
const QColor kSuppressed(0xd0, 0x70, 0xf0);
const QColor kHit(0xf5, 0xd0, 0x40);
const QColor kCue(0x60, 0xd0, 0x80);
const QColor kCueBand(0x60, 0xd0, 0x80, 0x40);
// The pins of the hits hang from the lower edge of this band, which keeps them off the cue numbers
// written inside it.
constexpr int kCueBandHeight = 14;

}  // namespace

// Mouse tracking brings move events with no button held, which the cursor shape and the tip over a
// held-back peak depend on. WA_OpaquePaintEvent tells Qt not to clear the background, so
// paintEvent has to fill the whole rectangle itself.
SignalStrip::SignalStrip(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// At least 1, even with no list or an empty one, because span_ is taken from it and used as a
// divisor, and frameAt clamps to frameCount() - 1.
std::int64_t SignalStrip::frameCount() const { return cuts_ ? std::max<std::int64_t>(1, cuts_->frameCount()) : 1; }

// Without `fresh` the scale and the view stay as they are, so a list set again after a change of
// threshold does not jump under the pointer. With it, viewChanged goes out even if the numbers
// come out the same.
void SignalStrip::setCutList(const CutList* cuts, bool fresh) {
    cuts_ = cuts;
    if (cuts_ && fresh) {
        // The scale reaches a little over the largest value below the tallest spikes, and always
        // well over the threshold, so neither the line nor the everyday signal sits at the edge.
        std::vector<float> sorted(cuts_->values());
        // The floor of 10 keeps a nearly silent signal from being blown up to full height, and
        // keeps top_ above zero for the division in heightOf.
        double top = 10.0;
        if (!sorted.empty()) {
            // The 99th percentile: with 1001 values it is index 990, so the ten largest do not set
            // the scale. nth_element puts just that one value in its place, which is cheaper than
            // a full sort but reorders the vector, hence the copy.
            const auto at = sorted.begin() + static_cast<std::ptrdiff_t>((sorted.size() - 1) * 99 / 100);
            std::nth_element(sorted.begin(), at, sorted.end());
            top = std::max(top, 1.5 * static_cast<double>(*at));
        }
        // With a threshold of 30 the top is at least 60, which puts the line at no more than about
        // 71% of the height on the square-root scale.
        top_ = std::max(top, 2.0 * cuts_->threshold());
    }
    if (fresh) {
        first_ = 0;
        span_ = frameCount();
        emit viewChanged();
    }
    update();
}

// Neither scrolls the view nor emits anything, so an owner can call it in answer to frameClicked
// without starting a loop.
void SignalStrip::setShownFrame(std::int64_t frame) {
    shown_ = frame;
    update();
}

// A number that matches none of the rules gives an empty text.
QString SignalStrip::ruleText(int rule) {
    switch (static_cast<ShotRule>(rule)) {
        case ShotRule::MinimumShot: return tr("closer than the shortest shot to a stronger cut");
        case ShotRule::Flash: return tr("a flash of light, or the return from one");
        case ShotRule::PartOfScreen: return tr("the change held too little of the picture (part of the screen)");
        case ShotRule::MovedOnScreen: return tr("the same picture found again moved, on a screen that stays");
        case ShotRule::Fade: return tr("the bottom of a fade to a picture of one colour");
    }
    return {};
}

void SignalStrip::setDefaultToolTip(const QString& tip) {
    defaultTip_ = tip;
    setToolTip(tip);
}

QString SignalStrip::suppressionAt(int x) const {
    if (!cuts_) return {};
    const ShotSuppression* nearest = nullptr;
    // The comparison below is strict, so a peak counts up to 4 pixels away, the half width of its
    // diamond. Of two equally near, the one listed first wins.
    int best = 5;
    for (const ShotSuppression& s : cuts_->suppressed()) {
        if (s.frame < first_ || s.frame >= first_ + span_) continue;
        const int d = std::abs(columnOf(s.frame) - x);
        if (d < best) best = d, nearest = &s;
    }
    if (!nearest) return {};
    const QString where = labeller_ ? labeller_(nearest->frame) : QString::number(nearest->frame);
    return tr("No cut at %1 (strength %2): %3").arg(where).arg(nearest->strength, 0, 'f', 1).arg(ruleText(static_cast<int>(nearest->rule)));
}

// An empty function removes the ruler, though plotHeight still leaves its strip of pixels free.
void SignalStrip::setLabeller(std::function<QString(std::int64_t)> labeller) {
    labeller_ = std::move(labeller);
    update();
}

// The smallest of 1, 2, 5, 10, 20, 50... frames that leaves room for a label between ticks.
std::int64_t SignalStrip::rulerStep() const {
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("00:00:00:00")) + 24;
    const double perFrame = static_cast<double>(std::max(1, width())) / static_cast<double>(span_);
    std::int64_t step = 1;
    // The factors run 2, 5/2, 2 and repeat, giving 1, 2, 5, 10, 20, 50. Multiplying before
    // dividing keeps this exact, as the step is even whenever the 5/2 is due.
    for (int i = 0; static_cast<double>(step) * perFrame < labelWidth && i < 60; ++i) step = step * (i % 3 == 1 ? 5 : 2) / (i % 3 == 1 ? 2 : 1);
    return step;
}

std::vector<std::int64_t> SignalStrip::rulerFrames() const {
    std::vector<std::int64_t> frames;
    if (!cuts_ || !labeller_) return frames;
    const std::int64_t step = rulerStep();
    // Starts at the first multiple of the step at or after first_: with first_ 130 and a step of
    // 50, 179 / 50 * 50 is 150. Ticks therefore keep to the same frames while the view moves.
    for (std::int64_t f = (first_ + step - 1) / step * step; f < first_ + span_; f += step) frames.push_back(f);
    return frames;
}

void SignalStrip::paintRuler(QPainter& p) {
    const int top = plotHeight();
    p.fillRect(QRect(0, top, width(), kRulerHeight), QColor(0x2a, 0x31, 0x39));
    p.setPen(QColor(0xb0, 0xb8, 0xc0));
    // Far enough left that the first label always passes the test for overlap.
    int lastRight = -1000;
    for (std::int64_t f : rulerFrames()) {
        const int x = columnOf(f);
        p.drawLine(x, top, x, top + 4);
        const QString text = labeller_(f);
        const int w = p.fontMetrics().horizontalAdvance(text);
        // Kept inside the strip at its ends; a label pushed onto its neighbour is left out.
        const int left = std::clamp(x - w / 2, 2, std::max(2, width() - w - 2));
        if (left < lastRight + 8) continue;
        p.drawText(QRect(left, top + 3, w + 2, kRulerHeight - 3), Qt::AlignLeft | Qt::AlignVCenter, text);
        lastRight = left + w;
    }
}

// Every change of view by the wheel ends here. The span is held between 20 frames (or the whole
// list, if shorter) and the full length, and only then the start, since its upper limit depends on
// the span. An unchanged view returns without a signal, so a listener that sets the same view back
// causes no loop.
void SignalStrip::setView(std::int64_t first, std::int64_t span) {
    const std::int64_t total = frameCount();
    span = std::clamp<std::int64_t>(span, std::min<std::int64_t>(total, 20), total);
    first = std::clamp<std::int64_t>(first, 0, total - span);
    if (first == first_ && span == span_) return;
    first_ = first;
    span_ = span;
    update();
    emit viewChanged();
}

// A square-root scale: the small jumps of a shot stay visible next to the large ones of a cut.
int SignalStrip::heightOf(double value) const {
    const int h = plotHeight() - 2 * kMargin;
    const double share = std::sqrt(std::clamp(value / top_, 0.0, 1.0));
    return kMargin + h - static_cast<int>(std::lround(share * h));
}

// The inverse of heightOf, hence the squared share. At a height of 124 the plot has 98 usable
// pixels; a quarter of top_ lies at half of them, y 53, and y 53 gives a quarter of top_ back.
// Heights beyond the plot are clamped to 0 or top_.
std::int32_t SignalStrip::thresholdAt(int y) const {
    const int h = plotHeight() - 2 * kMargin;
    const double share = std::clamp(static_cast<double>(kMargin + h - y) / h, 0.0, 1.0);
    return static_cast<std::int32_t>(std::lround(share * share * top_));
}

// The half places the mark in the middle of the frame's pixels: at 600 pixels for 100 frames, the
// first frame in view spans columns 0 to 5 and is marked at 3. Frames out of view give columns
// outside the widget, so callers check the range first.
int SignalStrip::columnOf(std::int64_t frame) const {
    const double perFrame = static_cast<double>(width()) / static_cast<double>(span_);
    return static_cast<int>(std::floor((static_cast<double>(frame - first_) + 0.5) * perFrame));
}

// Clamped to the list and not to the view, so a scrub that leaves the widget sideways goes on to
// frames beyond its edge.
std::int64_t SignalStrip::frameAt(int x) const {
    const double perFrame = static_cast<double>(width()) / static_cast<double>(span_);
    return std::clamp<std::int64_t>(first_ + static_cast<std::int64_t>(std::floor(x / perFrame)), 0, frameCount() - 1);
}

// False for a list without a threshold, where a press near any height picks a frame instead.
bool SignalStrip::nearThreshold(int y) const {
    return cuts_ && cuts_->hasThreshold() && std::abs(y - heightOf(cuts_->threshold())) <= 4;
}

// Later layers cover earlier ones: signal, key frames, beats, cuts, held-back peaks, spotting,
// threshold, shown frame, and the ruler last.
void SignalStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    if (!cuts_) return;
    const int w = width();
    const auto& values = cuts_->values();
    const auto n = static_cast<std::int64_t>(values.size());

    // One column at a time: up to the largest value of the frames under it, the range between
    // the smallest and the largest brighter, so a spike stands out of the grain at any zoom.
    const int floor = heightOf(0);
    for (int x = 0; x < w && !values.empty(); ++x) {
        const std::int64_t from = first_ + span_ * x / w;
        // Zoomed in, several columns share a frame, and the minimum of one frame keeps the range
        // from being empty: with 100 frames on 600 pixels, column 10 gets frame 1 alone. With 1200
        // frames it gets 20 and 21.
        const std::int64_t to = std::max(from + 1, first_ + span_ * (x + 1) / w);
        // There can be fewer values than frames in view, and the columns past the last value stay
        // blank.
        if (from >= n) break;
        float lo = values[static_cast<std::size_t>(from)], hi = lo;
        for (std::int64_t i = from + 1; i < std::min(to, n); ++i) {
            lo = std::min(lo, values[static_cast<std::size_t>(i)]);
            hi = std::max(hi, values[static_cast<std::size_t>(i)]);
        }
        p.setPen(kSignalBase);
        p.drawLine(x, floor, x, heightOf(lo));
        p.setPen(kSignal);
        p.drawLine(x, heightOf(lo), x, heightOf(hi));
    }

    // Key frames and their cadence, for the scan that reads no pictures.
    if (!cuts_->hasThreshold()) {
        p.setPen(kKeyFrame);
        for (std::int64_t k : cuts_->keyFrames()) {
            if (k < first_ || k >= first_ + span_) continue;
            const int x = columnOf(k);
            p.drawLine(x, plotHeight() / 2, x, plotHeight() - kMargin);
        }
        p.drawText(QRect(0, 0, w, plotHeight()).adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignTop,
                   tr("key frames every %1 frames").arg(cuts_->keyFrameInterval()));
    }

    paintBeats(p);
    for (const auto& e : cuts_->entries()) {
        if (e.frame < first_ || e.frame >= first_ + span_) continue;
        p.setPen(QPen(e.ticked ? kTicked : kUnticked, 1, e.manual ? Qt::DashLine : Qt::SolidLine));
        const int x = columnOf(e.frame);
        p.drawLine(x, kMargin, x, plotHeight() - kMargin);
    }

    // Frames above the threshold that a rule held back: a dotted line up to the strength they
    // would have had, under a hollow diamond.
    for (const ShotSuppression& s : cuts_->suppressed()) {
        if (s.frame < first_ || s.frame >= first_ + span_) continue;
        const int x = columnOf(s.frame);
        // Keeps the upper tip of the diamond inside the margin for a strength at or above the top
        // of the scale.
        const int y = std::max(kMargin + 5, heightOf(s.strength));
        p.setPen(QPen(kSuppressed, 1, Qt::DotLine));
        p.drawLine(x, y, x, plotHeight() - kMargin);
        p.setPen(QPen(kSuppressed, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygon({QPoint(x, y - 5), QPoint(x + 4, y), QPoint(x, y + 5), QPoint(x - 4, y)}));
    }

    paintSpotting(p);

    if (cuts_->hasThreshold()) {
        p.setPen(QPen(kThreshold, 1, Qt::DashLine));
        const int y = heightOf(cuts_->threshold());
        p.drawLine(0, y, w, y);
        p.drawText(QRect(4, std::max(0, y - 16), w - 8, 14), Qt::AlignRight, QString::number(cuts_->threshold()));
    }

    if (shown_ >= first_ && shown_ < first_ + span_) {
        p.setPen(QPen(kShown, 2));
        const int x = columnOf(shown_);
        p.drawLine(x, 0, x, plotHeight());
    }
    if (labeller_) paintRuler(p);
}

void SignalStrip::setSpotting(const Spotting* spotting) {
    spotting_ = spotting;
    update();
}

// Cues as a band along the top from in to out (an open one to the end of the view) with their
// number at the in; hits as a dotted line under a pin.
void SignalStrip::paintSpotting(QPainter& p) const {
    if (!spotting_) return;
    const std::int64_t end = first_ + span_;
    for (const Cue& cue : spotting_->cues()) {
        // An open cue is given the end of the view as its out, which is also why the closing line
        // below asks for cue.out itself.
        const std::int64_t out = cue.out.value_or(end);
        if (out < first_ || cue.in >= end) continue;
        // A cue that began before the view starts its band and number at the left edge, but gets
        // no line there, as its in is elsewhere.
        const int x0 = columnOf(std::max(cue.in, first_));
        const int x1 = columnOf(std::min(out, end - 1));
        p.fillRect(QRect(x0, 0, std::max(1, x1 - x0), kCueBandHeight), kCueBand);
        p.setPen(QPen(kCue, 2));
        if (cue.in >= first_) p.drawLine(x0, 0, x0, plotHeight());
        if (cue.out && *cue.out < end) p.drawLine(x1, 0, x1, plotHeight());
        p.drawText(QRect(x0 + 3, 0, 80, kCueBandHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(spotting_->number(cue)));
    }
    for (const SpotHit& hit : spotting_->hits()) {
        if (hit.frame < first_ || hit.frame >= end) continue;
        const int x = columnOf(hit.frame);
        p.setPen(QPen(kHit, 1, Qt::DotLine));
        p.drawLine(x, kCueBandHeight, x, plotHeight() - kMargin);
        p.setPen(Qt::NoPen);
        p.setBrush(kHit);
        p.drawPolygon(QPolygon({QPoint(x - 5, kCueBandHeight), QPoint(x + 5, kCueBandHeight), QPoint(x, kCueBandHeight + 8)}));
        p.setBrush(Qt::NoBrush);
    }
}

void SignalStrip::setBeatGrid(std::optional<BeatGrid> grid, double offset, double tolerance) {
    beats_ = grid;
    beatOffset_ = offset;
    beatTolerance_ = tolerance;
    update();
}

// Reads cuts_ unchecked, so it may be called only after paintEvent has made sure there is a list.
// The grid counts in session frames and the strip from its own frame 0: beatOffset_ is added to go
// to the grid and taken off to come back.
void SignalStrip::paintBeats(QPainter& p) const {
    if (!beats_) return;
    const BeatGrid& g = *beats_;
    const double beat = meterBeatQuarters(g.meter) * g.quarterFrames;
    const double bar = barQuarters(g.meter) * g.quarterFrames;
    // Beats only where they stand apart; bar lines always.
    const bool showBeats = beat * width() / static_cast<double>(span_) >= 4.0;
    const double step = showBeats ? beat : bar;
    const double from = static_cast<double>(first_) + beatOffset_, to = from + static_cast<double>(span_);
    const auto perBar = static_cast<std::int64_t>(std::llround(bar / step));
    // k counts lines from the downbeat and is negative before it. With a beat of 12 frames and a
    // bar of 48, perBar is 4 and k of -4, 0 and 4 are bar lines. Multiplying k afresh each time
    // keeps rounding errors from adding up.
    for (auto k = static_cast<std::int64_t>(std::ceil((from - g.downbeat) / step)); g.downbeat + k * step < to; ++k) {
        const bool barLine = perBar <= 1 || k % perBar == 0;
        p.setPen(QPen(barLine ? kBarLine : kBeatLine, barLine ? 2 : 1));
        const int x = columnOf(std::llround(g.downbeat + k * step - beatOffset_));
        p.drawLine(x, 0, x, height());
    }
    p.setPen(kLanding);
    p.setBrush(kLanding);
    for (const auto& e : cuts_->entries()) {
        if (!e.ticked || e.frame < first_ || e.frame >= first_ + span_) continue;
        // The tiny surplus lets a cut exactly at the tolerance still count despite floating-point
        // rounding.
        if (g.framesOff(static_cast<double>(e.frame) + beatOffset_) > beatTolerance_ + 1e-9) continue;
        const int x = columnOf(e.frame);
        p.drawEllipse(QPoint(x, kMargin + 4), 3, 3);
    }
    p.setBrush(Qt::NoBrush);
}

void SignalStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !cuts_) return;
    const QPoint at = event->position().toPoint();
    // The threshold line goes first: a press within its reach starts a drag and never picks a
    // frame.
    if (nearThreshold(at.y())) {
        draggingThreshold_ = true;
        return;
    }
    const std::int64_t frame = frameAt(at.x());
    scrubbing_ = true;
    // Set before the signal, so a listener that asks shownFrame() already gets the new frame.
    setShownFrame(frame);
    emit frameClicked(frame);
}

void SignalStrip::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (draggingThreshold_) {
        emit thresholdDragged(thresholdAt(at.y()));
        return;
    }
    if (scrubbing_ && (event->buttons() & Qt::LeftButton) && cuts_) {
        // Several pixels can fall on one frame, so the signal goes out only when the frame
        // changes.
        if (const std::int64_t frame = frameAt(at.x()); frame != shown_) {
            setShownFrame(frame);
            emit frameClicked(frame);
        }
        return;
    }
    setCursor(nearThreshold(at.y()) ? Qt::SizeVerCursor : Qt::CrossCursor);
    // Over a held-back peak the tip says which rule held it.
    const QString why = suppressionAt(at.x());
    setToolTip(why.isEmpty() ? defaultTip_ : why);
}

void SignalStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) scrubbing_ = false;
    if (draggingThreshold_ && event->button() == Qt::LeftButton) {
        // The value at the point of release is sent as well, since the last move event may have
        // been elsewhere.
        emit thresholdDragged(thresholdAt(event->position().toPoint().y()));
        draggingThreshold_ = false;
    }
}

void SignalStrip::wheelEvent(QWheelEvent* event) {
    if (!cuts_) return;
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    if (event->modifiers() & Qt::ShiftModifier) {
        // Each notch moves a tenth of the view, at least one frame, and turning up goes to earlier
        // frames. setView stops it at the ends.
        setView(first_ - steps * std::max<std::int64_t>(1, span_ / 10), span_);
    } else {
        // Zoom around the frame under the pointer, which stays where it is.
        const int x = static_cast<int>(event->position().x());
        const std::int64_t anchor = frameAt(x);
        const double factor = std::pow(0.8, steps);
        const auto span = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::llround(static_cast<double>(span_) * factor)));
        // With 1000 frames from 0 on 600 pixels and the pointer at 300, the anchor is 500. One
        // notch up gives a span of 800 and a start of 500 - 400 = 100, so frame 500 is again at
        // 300. Near the ends of the list the limits in setView come before the anchor.
        setView(anchor - span * x / std::max(1, width()), span);
    }
    event->accept();
}

}  // namespace kestrin
