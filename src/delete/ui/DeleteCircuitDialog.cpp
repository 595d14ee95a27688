/*
 * Shows the circuits of an AddedCircuitDeletion in the shared picker grid and leaves the decisions
 * about ticks to that object. Circuit ids tie the two together: they go in with the rows and come
 * back as the ticked ids.
 */
#include "delete/ui/DeleteCircuitDialog.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTableWidget>

namespace bvst {

using namespace Qt::StringLiterals;

namespace {

std::vector<DeletePickerDialog::Row> circuitRows(const AddedCircuitDeletion &deletion)
{
    std::vector<DeletePickerDialog::Row> rows;
    for (const AddedCircuitDeletion::Circuit &circuit : deletion.circuits())
        rows.push_back({circuit.name, circuit.max, circuit.used, circuit.progressBar, circuit.circuitId});
    return rows;
}

} // namespace

// The base is built before deletion_ is bound, so its arguments use the parameter. Only a
// reference is kept: the deletion must outlive the dialog.
DeleteCircuitDialog::DeleteCircuitDialog(AddedCircuitDeletion &deletion, QWidget *parent)
    : DeletePickerDialog({deletion.input().header, u"Circuit"_s, u"Percent Used"_s, deletion.wiring().maximum},
                         circuitRows(deletion), parent),
      deletion_(deletion)
{
    setObjectName(u"frmDeleteCircuit"_s);
    setWindowTitle(u"Delete Circuit"_s);
    // The divisions give 409 by 277.
    fitToRows(QSize(6135 / 15, 4155 / 15));
    auto *cmdSelectMax = new QPushButton(u"Select Maximum"_s, this);
    cmdSelectMax->setObjectName(u"cmdSelectMax"_s);
    counts()->addWidget(cmdSelectMax, 0, 0, 1, 2);
    connect(cmdSelectMax, &QPushButton::clicked, this, &DeleteCircuitDialog::selectMaximum);
}

// Select Maximum ticks like a hand does: refused rows stay clear, and the count is made again.
void DeleteCircuitDialog::selectMaximum() { setTickedIds(deletion_.selectMaximum(tickedCircuits())); }

} // namespace bvst
