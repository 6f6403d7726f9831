#pragma once

#include <QPixmap>
#include <QWidget>

#include <cstdint>

namespace kestrin {

// The review's large picture of the frame shown: the picture scaled to fit with its aspect kept,
// on the strip's dark ground, or a word while it is on its way.
class PreviewView : public QWidget {
public:
    explicit PreviewView(QWidget* parent = nullptr);

    // `videoFrame`: the frame it is a full picture of; -1 for a stand-in (a thumbnail scaled up).
    void showPicture(const QPixmap& picture, std::int64_t videoFrame = -1);
    void showWaiting(const QString& text);
    const QPixmap& picture() const { return picture_; }
    std::int64_t pictureFrame() const { return frame_; }
    // Where the picture lands inside the widget.
    QRect pictureRect() const;

    QSize sizeHint() const override { return {640, 360}; }
    QSize minimumSizeHint() const override { return {240, 135}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width * 9 / 16; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QString waiting_;
    std::int64_t frame_ = -1;
};

}  // namespace kestrin
