/*
 * Lists circuits with a check box each and turns the ticks into a list of names when OK is
 * clicked. The constructor fills and sorts the list and connects the button to pressOk, which
 * either stores the ticked texts and closes the dialog or shows a message and leaves it open with
 * its ticks. The result is read through chosen() once the dialog has closed; no value there means
 * it was dismissed.
 */
#include "grid/ui/DeleteChoiceDialog.h"

#include "catalogue/ui/Twips.h"
#include "platform/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace bvst {

DeleteChoiceDialog::DeleteChoiceDialog(const QStringList &circuits, const QString &prompt, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChoiceDelete"));
    setWindowTitle(QStringLiteral("Select Circuit(s)"));
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    lblChoiceText_ = new QLabel(prompt, this);
    lblChoiceText_->setObjectName(QStringLiteral("lblChoiceText"));
    lblChoiceText_->setWordWrap(true);
    lstCircuits_ = new QListWidget(this);
    lstCircuits_->setObjectName(QStringLiteral("lstCircuits"));
    for (const QString &circuit : circuits) {
        auto *item = new QListWidgetItem(circuit, lstCircuits_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Sorting compares the texts character by character, so "C10" comes before "C2"; pressOk reads
    // the rows in this order.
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
    resize(Twips::toPixels(3675), Twips::toPixels(2490));
    connect(cmdOK, &QPushButton::clicked, this, &DeleteChoiceDialog::pressOk);
}

void DeleteChoiceDialog::pressOk()
{
    QStringList ticked;
    for (int i = 0; i < lstCircuits_->count(); ++i)
        if (lstCircuits_->item(i)->checkState() == Qt::Checked)
            ticked << lstCircuits_->item(i)->text();
    if (ticked.isEmpty()) {
        showMessage(noneTickedMessage(), PromptIcon::Exclamation, QStringLiteral("Select Circuit(s)"));
        return;
    }
    // Stored before accept closes the dialog, so a caller that sees it accepted finds the list
    // set; it is never set to an empty one.
    chosen_ = ticked;
    accept();
}

} // namespace bvst
