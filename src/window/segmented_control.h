#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;

namespace kestrin {

// A row of joined segments of which exactly one is selected at any time. Like a segmented
// control it is one stop in the tab order (its selected segment); the arrow keys move the
// selection there and count as clicks.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    int selectedSegment() const;
    void setSelectedSegment(int segment);  // changes the selection without a click
    int segmentCount() const { return static_cast<int>(segments_.size()); }
    QPushButton* segment(int index) const { return segments_.at(index); }

signals:
    // The user clicked a segment (or moved to it with an arrow key).
    void segmentClicked(int index);

private:
    void keepTabStopOnSelection();

    QList<QPushButton*> segments_;
};

}  // namespace kestrin
