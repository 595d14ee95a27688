/*
 * Shows the power sources of a deletion in a tick table and commits the ticked ones when OK is
 * clicked. The deletion object decides on refusals and valid counts; the dialog only holds the
 * ticks and displays the outcome. Each change of a tick passes from the table's itemChanged signal
 * to onItemChanged, which clears a refused tick or lets recount update the labels and the OK
 * button.
 */
#include "grid/ui/DeletePowerSupplyDialog.h"

#include "grid/ui/DeletePickerGrid.h"
#include "platform/Prompter.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace bvst {

using namespace Qt::StringLiterals;
using DeletePickerGrid::DeleteColumn;
using DeletePickerGrid::namedLabel;

// The deletion is held by reference and must outlive the dialog. Its sources and maximum are read
// once, here, so later changes to them would not show.
DeletePowerSupplyDialog::DeletePowerSupplyDialog(PowerSupplyDeletion &deletion, QWidget *parent)
    : QDialog(parent, Qt::Tool), deletion_(deletion)
{
    setObjectName(u"frmDeletePowerSupply"_s);
    setWindowTitle(u"Delete Power Supply"_s);
    setModal(true);
    resize(6135 / 15, 3720 / 15);
    auto *layout = new QVBoxLayout(this);

    auto *lblMsg = namedLabel(u"lblMsg"_s, u"Select Power Supplies to delete. Click OK when complete."_s, this);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    layout->addWidget(lblMsg);

    std::vector<DeletePickerGrid::Row> rows;
    for (const PowerSupplyDeletion::Source &source : deletion.sources())
        rows.push_back({source.name, source.max, source.used, source.progressBar, source.powerSourceId});
    grdDelete_ = DeletePickerGrid::create(u"Power Source"_s, u"Percent Used"_s, rows, this);
    layout->addWidget(grdDelete_);

    auto *counts = new QGridLayout;
    label1_ = namedLabel(u"Label1"_s, u"Selected:"_s, this);
    lblSelected_ = namedLabel(u"lblSelected"_s, u"0"_s, this);
    counts->addWidget(label1_, 0, 0);
    counts->addWidget(lblSelected_, 0, 1);
    counts->addWidget(namedLabel(u"Label2"_s, u"Maximum:"_s, this), 1, 0);
    counts->addWidget(namedLabel(u"lblMax"_s, QString::number(deletion.maximum()), this), 1, 1);
    cmdOK_ = new QPushButton(u"OK"_s, this);
    cmdOK_->setObjectName(u"cmdOK"_s);
    counts->addWidget(cmdOK_, 0, 2, 2, 1);
    counts->setColumnStretch(2, 1);
    layout->addLayout(counts);

    connect(grdDelete_, &QTableWidget::itemChanged, this, &DeletePowerSupplyDialog::onItemChanged);
    connect(cmdOK_, &QPushButton::clicked, this, &DeletePowerSupplyDialog::accept);
}

std::vector<int> DeletePowerSupplyDialog::tickedPowerSources() const
{
    return DeletePickerGrid::tickedIds(*grdDelete_);
}

void DeletePowerSupplyDialog::onItemChanged(QTableWidgetItem *item)
{
    // The signal covers items of any column, but only those of the Delete column carry an id to
    // check.
    if (item->column() != DeleteColumn)
        return;
    // Setting a tick is checked; clearing one never is.
    if (item->checkState() == Qt::Checked) {
        const QString refusal = deletion_.tickRefusal(item->data(Qt::UserRole).toInt());
        if (!refusal.isEmpty()) {
            {
                // Clearing the box changes the item again; the blocker keeps that from re-entering
                // this handler. The inner scope lifts it before the message is shown.
                const QSignalBlocker blocker(grdDelete_);
                item->setCheckState(Qt::Unchecked);
            }
            showMessage(refusal, PromptIcon::Exclamation, u"Cannot Delete"_s);
            // The refused tick is already gone, so the count and colours on screen still hold.
            return;
        }
    }
    recount();
}

void DeletePowerSupplyDialog::recount()
{
    const int count = static_cast<int>(tickedPowerSources().size());
    const bool valid = deletion_.countValid(count);
    lblSelected_->setText(QString::number(count));
    // An empty style sheet takes the red and bold away again once the count becomes valid.
    const QString style = valid ? QString() : u"color: rgb(255, 0, 0); font-weight: bold;"_s;
    lblSelected_->setStyleSheet(style);
    label1_->setStyleSheet(style);
    cmdOK_->setEnabled(valid);
}

// OK is connected to this override, so the commit comes first; if it returns false the dialog
// stays open and the ticks can be changed.
void DeletePowerSupplyDialog::accept()
{
    if (deletion_.commit(tickedPowerSources()))
        QDialog::accept();
}

} // namespace bvst
