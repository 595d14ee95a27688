/*
 * Offers a sorted list of circuits in a modal dialog and hands back the text of the one picked.
 * The OK button and a double click both end in choose(), which stores the text and accepts the
 * dialog. ask() reads that stored text and not the dialog's result code, so closing the dialog in
 * another way yields nothing.
 */
#include "grid/ui/CircuitChoiceDialog.h"

#include "catalogue/ui/Twips.h"
#include "platform/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace bvst {

CircuitChoiceDialog::CircuitChoiceDialog(const QStringList &circuits, const QString &prompt, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChoice"));
    setWindowTitle(QStringLiteral("Select Circuit"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    lblChoiceText_ = new QLabel(prompt, this);
    lblChoiceText_->setObjectName(QStringLiteral("lblChoiceText"));
    lblChoiceText_->setWordWrap(true);
    lstCircuits_ = new QListWidget(this);
    lstCircuits_->setObjectName(QStringLiteral("lstCircuits"));
    lstCircuits_->addItems(circuits);
    // Sorting changes the positions, so a choice is identified by its text and not by its place in
    // the given list.
    lstCircuits_->sortItems();
    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addStretch();
    layout->addWidget(lblChoiceText_);
    layout->addWidget(lstCircuits_, 1);
    layout->addLayout(buttons);
    resize(Twips::toPixels(3675), Twips::toPixels(2535));
    connect(cmdOK, &QPushButton::clicked, this, &CircuitChoiceDialog::pressOk);
    connect(lstCircuits_, &QListWidget::itemDoubleClicked, this, &CircuitChoiceDialog::choose);
}

std::optional<QString> CircuitChoiceDialog::ask(const QStringList &circuits, const QString &prompt, QWidget *parent)
{
    CircuitChoiceDialog dialog(circuits, prompt, parent);
    dialog.exec();
    return dialog.chosen();
}

void CircuitChoiceDialog::pressOk()
{
    // An item can be current without being selected, so both are tested. The dialog stays open
    // after the message.
    if (!lstCircuits_->currentItem() || !lstCircuits_->currentItem()->isSelected()) {
        showMessage(noSelectionMessage(), PromptIcon::Exclamation, QStringLiteral("Error"));
        return;
    }
    choose();
}

void CircuitChoiceDialog::choose()
{
    // Without a current item, as in an empty list, the dialog stays open and chosen_ stays unset.
    if (!lstCircuits_->currentItem())
        return;
    chosen_ = lstCircuits_->currentItem()->text();
    accept();
}

} // namespace bvst
