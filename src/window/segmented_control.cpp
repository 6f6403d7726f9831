/*
 * Builds a row of joined, checkable push buttons with one selected. The buttons' own checked
 * states hold the selection, so selectedSegment searches for it and no index is stored. A click
 * emits segmentClicked, while setSelectedSegment changes the check without that signal. Either
 * way, a change of selection fires toggled, which moves the tab stop.
 */
#include "window/segmented_control.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kestrin {
namespace {

// Joined segments with the selected one filled, readable on the window's grey.
constexpr const char* kSegmentStyle = R"(
QPushButton {
    border: 1px solid #5e6266;
    border-left-width: 0px;
    background: #ececec;
    color: #1c1c1c;
    padding: 4px 12px;
    min-height: 18px;
}
QPushButton[segment="first"] {
    border-left-width: 1px;
    border-top-left-radius: 4px;
    border-bottom-left-radius: 4px;
}
QPushButton[segment="last"] {
    border-top-right-radius: 4px;
    border-bottom-right-radius: 4px;
}
QPushButton:hover { background: #f7f7f7; }
QPushButton:pressed { background: #d4d4d4; }
QPushButton:checked { background: #35608c; color: #ffffff; }
QPushButton:checked:focus { background: #24507e; text-decoration: underline; }
QPushButton:disabled { background: #c9c9c9; color: #7d7d7d; }
QPushButton:checked:disabled { background: #7d91a6; color: #e4e4e4; }
)";

}  // namespace

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(titles.at(i), this);
        button->setCheckable(true);
        // Buttons sharing a parent and auto-exclusive: one stays checked, a click on the checked
        // one keeps it, and the arrow keys step through them.
        button->setAutoExclusive(true);
        // The style sheet chooses borders and rounded corners by this property, so it is set
        // before the sheet is applied.
        button->setProperty("segment", i == 0 ? "first" : i == titles.size() - 1 ? "last" : "middle");
        // Clicking the segment already selected emits this too, so a listener can get the same
        // index twice running.
        connect(button, &QPushButton::clicked, this, [this, i] { emit segmentClicked(i); });
        connect(button, &QPushButton::toggled, this, [this] { keepTabStopOnSelection(); });
        row->addWidget(button);
        segments_.append(button);
    }
    setStyleSheet(kSegmentStyle);
    if (!segments_.isEmpty()) segments_.first()->setChecked(true);
    keepTabStopOnSelection();
}

int SegmentedControl::selectedSegment() const {
    for (int i = 0; i < segments_.size(); ++i) {
        if (segments_.at(i)->isChecked()) return i;
    }
    // Reached when the control was built with no titles.
    return -1;
}

void SegmentedControl::setSelectedSegment(int segment) {
    // An index out of range, -1 included, leaves the selection as it is.
    if (segment >= 0 && segment < segments_.size()) segments_.at(segment)->setChecked(true);
}

// Tab stops once in the control, at the checked segment; the others take focus by mouse click but
// are skipped by Tab.
void SegmentedControl::keepTabStopOnSelection() {
    for (QPushButton* button : segments_) {
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

}  // namespace kestrin
