#pragma once

#include <QDialog>

class QPushButton;

namespace kestrin {

// The guide as a sheet over the main window: window-modal, closed by its Done button. Escape
// and the close box press Done too, so the sheet always ends the same way.
class GuideSheet : public QDialog {
    Q_OBJECT
public:
    explicit GuideSheet(QWidget* parent);

    QPushButton* doneButton() const { return done_; }
    void reject() override;

private:
    QPushButton* done_;
};

}  // namespace kestrin
