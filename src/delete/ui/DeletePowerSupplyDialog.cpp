/*
 * Fills the shared delete picker with one row per power source, while ticks and OK go back to the
 * same deletion through the overrides in the header.
 */
#include "delete/ui/DeletePowerSupplyDialog.h"

namespace bvst {

using namespace Qt::StringLiterals;

namespace {

std::vector<DeletePickerDialog::Row> sourceRows(const PowerSupplyDeletion &deletion)
{
    std::vector<DeletePickerDialog::Row> rows;
    for (const PowerSupplyDeletion::Source &source : deletion.sources())
        rows.push_back({source.name, source.max, source.used, source.progressBar, source.powerSourceId});
    return rows;
}

} // namespace

// The base class is built before deletion_ is bound, so the maximum and the rows are read from the
// parameter.
DeletePowerSupplyDialog::DeletePowerSupplyDialog(PowerSupplyDeletion &deletion, QWidget *parent)
    : DeletePickerDialog({u"Select Power Supplies to delete. Click OK when complete."_s, u"Power Source"_s,
                          u"Percent Used"_s, deletion.maximum()},
                         sourceRows(deletion), parent),
      deletion_(deletion)
{
    setObjectName(u"frmDeletePowerSupply"_s);
    setWindowTitle(u"Delete Power Supply"_s);
    fitToRows(QSize(6135 / 15, 3720 / 15));
}

} // namespace bvst
