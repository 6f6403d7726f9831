/*
 * Lays out the guide text above a single Done button in a window-modal sheet.
 */
#include "window/guide_sheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "window/guide_text.h"

namespace kestrin {

GuideSheet::GuideSheet(QWidget* parent) : QDialog(parent, Qt::Sheet) {
    setObjectName(QStringLiteral("guideSheet"));
    setWindowTitle(QStringLiteral("Kestrin Guide"));
    setWindowModality(Qt::WindowModal);

    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("guideText"));
    // Keeps a click on a link from replacing the guide with the link's target.
    text->setOpenLinks(false);
    text->setHtml(guideText());

    auto* buttons = new QDialogButtonBox(this);
    done_ = buttons->addButton(QStringLiteral("Done"), QDialogButtonBox::AcceptRole);
    done_->setObjectName(QStringLiteral("guideDoneButton"));
    done_->setDefault(true);

    auto* column = new QVBoxLayout(this);
    column->addWidget(text);
    column->addWidget(buttons);
    resize(640, 600);
}

// QDialog::reject is not called, so what ends the sheet is whatever is connected to the button's
// click.
void GuideSheet::reject() { done_->click(); }

}  // namespace kestrin
