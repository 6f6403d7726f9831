/*
 * Draws a wheel of fading spokes whose darkest one moves on a place with each timer tick; the
 * timer's running state is the only on/off flag, so starting or stopping it and repainting shows
 * or blanks the wheel.
 */
#include "window/run_spinner.h"

#include <QPainter>

namespace kestrin {
namespace {

constexpr int kSpokes = 12;

}  // namespace

RunSpinner::RunSpinner(QWidget* parent) : QWidget(parent) {
    // Integer division gives 83 ms a step, so a full turn takes 996 ms.
    timer_.setInterval(1000 / kSpokes);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kSpokes;
        update();
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RunSpinner::startAnimation() {
    timer_.start();
    update();
}

void RunSpinner::stopAnimation() {
    timer_.stop();
    update();
}

QSize RunSpinner::sizeHint() const { return {22, 22}; }

void RunSpinner::paintEvent(QPaintEvent*) {
    if (!isAnimating()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(side / 10.0);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the head is darkest; the ones behind it fade out.
        const int age = (step_ - i + kSpokes) % kSpokes;
        QColor colour = pen.color();
        // Age 0 is fully opaque and age 11 comes to about 0.22, so the faintest spoke still shows.
        colour.setAlphaF(1.0f - static_cast<float>(age) / kSpokes * 0.85f);
        pen.setColor(colour);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        painter.rotate(360.0 / kSpokes);
    }
}

}  // namespace kestrin
