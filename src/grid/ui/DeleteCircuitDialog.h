#pragma once

#include "grid/AddedCircuitDeletion.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace bvst {

// "Delete Circuit": the circuits a part brought, with a tick for each. A
// tick that would take parts which brought circuits of their own is refused
// and cleared; the Selected count turns red and bold, and OK is disabled,
// while it is no whole number of units. OK deletes the ticked circuits and
// the units they stand for in one unit of work; the close box changes
// nothing. The ticks live in the dialog only.
class DeleteCircuitDialog : public QDialog {
    Q_OBJECT
public:
    // `deletion` has been loaded and lists at least one circuit.
    explicit DeleteCircuitDialog(AddedCircuitDeletion &deletion, QWidget *parent = nullptr);

    QTableWidget *grid() const { return grdDelete_; }
    std::vector<int> tickedCircuits() const;
    // Ticks or clears the row's box as a click on it does.
    void setTicked(int row, bool ticked);
    void selectMaximum();
    void accept() override;

private:
    void onItemChanged(QTableWidgetItem *item);
    void recount();

    AddedCircuitDeletion &deletion_;
    QTableWidget *grdDelete_ = nullptr;
    QLabel *label1_ = nullptr;
    QLabel *lblSelected_ = nullptr;
    QLabel *lblMax_ = nullptr;
    QPushButton *cmdOK_ = nullptr;
    bool updating_ = false;
};

} // namespace bvst
