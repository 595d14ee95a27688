/*
 * Builds the window that the circuit pickers have in common, taking its name, title and height
 * from the form. A derived class reads the selection through circuitList() and decides in
 * pressOk() what OK does, including whether the dialog closes.
 */
#include "widgets/CircuitListDialog.h"

#include "widgets/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace bvst {

CircuitListDialog::CircuitListDialog(const Form &form, const QStringList &circuits, bool checkable,
                                     const QString &prompt, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(form.objectName);
    setWindowTitle(form.title);
    setWindowFlags(Qt::Dialog | Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *lblChoiceText = new QLabel(prompt, this);
    lblChoiceText->setObjectName(QStringLiteral("lblChoiceText"));
    lblChoiceText->setWordWrap(true);
    lstCircuits_ = new QListWidget(this);
    lstCircuits_->setObjectName(QStringLiteral("lstCircuits"));
    for (const QString &circuit : circuits) {
        auto *item = new QListWidgetItem(circuit, lstCircuits_);
        if (checkable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Setting a state is what makes the check box appear, even when it is unchecked.
            item->setCheckState(Qt::Unchecked);
        }
    }
    // After sorting, row numbers no longer match positions in `circuits`, so pickers should go by
    // an item's text.
    lstCircuits_->sortItems();
    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addStretch();
    layout->addWidget(lblChoiceText);
    layout->addWidget(lstCircuits_, 1);
    layout->addLayout(buttons);
    resize(Twips::toPixels(3675), Twips::toPixels(form.heightTwips));
    // pressOk() is virtual, so a click reaches the derived class's version.
    connect(cmdOK, &QPushButton::clicked, this, &CircuitListDialog::pressOk);
}

} // namespace bvst
