/*
 * Shows the circuits of a deletion in a tick table and passes the ticked ids to that deletion when
 * OK is clicked. The rules lie in the deletion object: it says whether a tick is refused, which
 * rows the maximum takes and whether a count is valid, while the dialog holds the ticks and shows
 * the answers. A change of a tick comes back through the table's itemChanged signal to
 * onItemChanged, and recount then refreshes the labels and the OK button.
 */
#include "grid/ui/DeleteCircuitDialog.h"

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

// Keeps a reference to the deletion, which must outlive the dialog. The table is filled before
// itemChanged is connected, so building the rows runs no tick checks.
DeleteCircuitDialog::DeleteCircuitDialog(AddedCircuitDeletion &deletion, QWidget *parent)
    : QDialog(parent, Qt::Tool), deletion_(deletion)
{
    setObjectName(u"frmDeleteCircuit"_s);
    setWindowTitle(u"Delete Circuit"_s);
    setModal(true);
    resize(6135 / 15, 4155 / 15);
    auto *layout = new QVBoxLayout(this);

    auto *lblMsg = namedLabel(u"lblMsg"_s, deletion.input().header, this);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    layout->addWidget(lblMsg);

    std::vector<DeletePickerGrid::Row> rows;
    for (const AddedCircuitDeletion::Circuit &circuit : deletion.circuits())
        rows.push_back({circuit.name, circuit.max, circuit.used, circuit.progressBar, circuit.circuitId});
    grdDelete_ = DeletePickerGrid::create(u"Circuit"_s, u"ProgressBar"_s, rows, this);
    layout->addWidget(grdDelete_);

    auto *cmdSelectMax = new QPushButton(u"Select Maximum"_s, this);
    cmdSelectMax->setObjectName(u"cmdSelectMax"_s);
    auto *counts = new QGridLayout;
    label1_ = namedLabel(u"Label1"_s, u"Selected:"_s, this);
    lblSelected_ = namedLabel(u"lblSelected"_s, u"0"_s, this);
    lblMax_ = namedLabel(u"lblMax"_s, QString::number(deletion.wiring().maximum), this);
    counts->addWidget(cmdSelectMax, 0, 0, 1, 2);
    counts->addWidget(label1_, 1, 0);
    counts->addWidget(lblSelected_, 1, 1);
    counts->addWidget(namedLabel(u"Label2"_s, u"Maximum:"_s, this), 2, 0);
    counts->addWidget(lblMax_, 2, 1);
    cmdOK_ = new QPushButton(u"OK"_s, this);
    cmdOK_->setObjectName(u"cmdOK"_s);
    counts->addWidget(cmdOK_, 1, 2, 2, 1);
    counts->setColumnStretch(2, 1);
    layout->addLayout(counts);

    connect(grdDelete_, &QTableWidget::itemChanged, this, &DeleteCircuitDialog::onItemChanged);
    connect(cmdSelectMax, &QPushButton::clicked, this, &DeleteCircuitDialog::selectMaximum);
    connect(cmdOK_, &QPushButton::clicked, this, &DeleteCircuitDialog::accept);
}

std::vector<int> DeleteCircuitDialog::tickedCircuits() const { return DeletePickerGrid::tickedIds(*grdDelete_); }

// Signals are left on, so onItemChanged runs before this returns: a refused tick shows its message
// and the box is clear again afterwards.
void DeleteCircuitDialog::setTicked(int row, bool ticked)
{
    grdDelete_->item(row, DeleteColumn)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void DeleteCircuitDialog::onItemChanged(QTableWidgetItem *item)
{
    if (updating_ || item->column() != DeleteColumn)
        return;
    if (item->checkState() == Qt::Checked) {
        const QString refusal = deletion_.tickRefusal(item->data(Qt::UserRole).toInt());
        if (!refusal.isEmpty()) {
            {
                // Without the blocker, clearing the box would enter onItemChanged again. It ends
                // with this scope, so the table signals normally again before the message is
                // shown.
                const QSignalBlocker blocker(grdDelete_);
                item->setCheckState(Qt::Unchecked);
            }
            showMessage(refusal, PromptIcon::Exclamation, u"Cannot Delete"_s);
            // No recount is needed: with 2 rows ticked, a refused third leaves the count at the 2
            // already shown.
            return;
        }
    }
    recount();
}

// Select Maximum ticks like a hand does: refused rows stay clear, and the count is made again.
void DeleteCircuitDialog::selectMaximum()
{
    const std::vector<int> ticked = deletion_.selectMaximum(tickedCircuits());
    // The flag makes onItemChanged ignore these changes; otherwise each row would be checked, and
    // counted, against a half-applied set of ticks. Rows missing from the returned ids are
    // cleared, even if they were ticked before.
    updating_ = true;
    for (int row = 0; row < grdDelete_->rowCount(); ++row) {
        QTableWidgetItem *tick = grdDelete_->item(row, DeleteColumn);
        const bool on = std::find(ticked.begin(), ticked.end(), tick->data(Qt::UserRole).toInt()) != ticked.end();
        tick->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    updating_ = false;
    recount();
}

void DeleteCircuitDialog::recount()
{
    const int count = static_cast<int>(tickedCircuits().size());
    const bool valid = deletion_.countValid(count);
    lblSelected_->setText(QString::number(count));
    const QString style = valid ? QString() : u"color: rgb(255, 0, 0); font-weight: bold;"_s;
    lblSelected_->setStyleSheet(style);
    label1_->setStyleSheet(style);
    cmdOK_->setEnabled(valid);
}

// The dialog closes only when the commit returns true; otherwise it stays open with its ticks as
// they were.
void DeleteCircuitDialog::accept()
{
    if (deletion_.commit(tickedCircuits()))
        QDialog::accept();
}

} // namespace bvst
