#pragma once

#include <QTimer>
#include <QWidget>

namespace kestrin {

// The small wheel beside Run. It turns only between startAnimation and stopAnimation and is
// blank otherwise; it keeps its place in the layout either way, so nothing jumps.
class RunSpinner : public QWidget {
    Q_OBJECT
public:
    explicit RunSpinner(QWidget* parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return timer_.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int step_ = 0;
};

}  // namespace kestrin
