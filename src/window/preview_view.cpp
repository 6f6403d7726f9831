/*
 * Keeps either a picture or a waiting text, each replacing the other, and paints whichever is set,
 * centred on a dark ground.
 */
#include "window/preview_view.h"

#include <QPainter>

namespace kestrin {

PreviewView::PreviewView(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent must fill the whole widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PreviewView::showPicture(const QPixmap& picture, std::int64_t videoFrame) {
    picture_ = picture;
    frame_ = videoFrame;
    waiting_.clear();
    update();
}

void PreviewView::showWaiting(const QString& text) {
    picture_ = QPixmap();
    frame_ = -1;
    waiting_ = text;
    update();
}

QRect PreviewView::pictureRect() const {
    if (picture_.isNull()) return {};
    // A 640 by 360 picture in an 800 by 600 widget becomes 800 by 450, placed 75 pixels down.
    const QSize fitted = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    return {QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted};
}

void PreviewView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1e, 0x24, 0x2b));
    if (picture_.isNull()) {
        p.setPen(QColor(0xc8, 0xc8, 0xc8));
        p.drawText(rect(), Qt::AlignCenter, waiting_);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(pictureRect(), picture_);
}

}  // namespace kestrin
