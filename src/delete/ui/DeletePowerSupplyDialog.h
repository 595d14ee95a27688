#pragma once

#include "delete/PowerSupplyDeletion.h"
#include "delete/ui/DeletePickerDialog.h"

namespace bvst {

// "Delete Power Supply": the power sources of the clicked supply. A tick on a
// power source that other parts still draw on is refused.
class DeletePowerSupplyDialog : public DeletePickerDialog {
    Q_OBJECT
public:
    // `deletion` has been loaded and lists at least one power source.
    explicit DeletePowerSupplyDialog(PowerSupplyDeletion &deletion, QWidget *parent = nullptr);

protected:
    QString tickRefusal(int id) const override { return deletion_.tickRefusal(id); }
    bool ticksValid(const std::vector<int> &ids) const override { return deletion_.ticksValid(ids); }
    bool commitTicked(const std::vector<int> &ids) override { return deletion_.commit(ids); }

private:
    PowerSupplyDeletion &deletion_;
};

} // namespace bvst
