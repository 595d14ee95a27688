#pragma once

#include "delete/AddedCircuitDeletion.h"
#include "delete/ui/DeletePickerDialog.h"

namespace bvst {

// "Delete Circuit": the circuits a part brought. A tick that would take parts
// which brought circuits of their own is refused; the count is valid when it
// is a whole number of units. Select Maximum ticks as many as may go.
class DeleteCircuitDialog : public DeletePickerDialog {
    Q_OBJECT
public:
    // `deletion` has been loaded and lists at least one circuit.
    explicit DeleteCircuitDialog(AddedCircuitDeletion &deletion, QWidget *parent = nullptr);

    std::vector<int> tickedCircuits() const { return tickedIds(); }
    void selectMaximum();

protected:
    QString tickRefusal(int id) const override { return deletion_.tickRefusal(id); }
    bool ticksValid(const std::vector<int> &ids) const override { return deletion_.ticksValid(ids); }
    bool commitTicked(const std::vector<int> &ids) override { return deletion_.commit(ids); }

private:
    AddedCircuitDeletion &deletion_;
};

} // namespace bvst
