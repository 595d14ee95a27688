#pragma once

#include "grid/PowerSupplyDeletion.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace bvst {

// "Delete Power Supply": the power sources of the clicked supply, with a
// tick for each. A tick on a power source that other parts still draw on is
// refused and cleared; the Selected count turns red and bold, and OK is
// disabled, while it is not a valid count. OK deletes the ticked power
// sources and the units they stood for in one unit of work; the close box
// changes nothing. The ticks live in the dialog only.
class DeletePowerSupplyDialog : public QDialog {
    Q_OBJECT
public:
    // `deletion` has been loaded and lists at least one power source.
    explicit DeletePowerSupplyDialog(PowerSupplyDeletion &deletion, QWidget *parent = nullptr);

    QTableWidget *grid() const { return grdDelete_; }
    std::vector<int> tickedPowerSources() const;
    void accept() override;

private:
    void onItemChanged(QTableWidgetItem *item);
    void recount();

    PowerSupplyDeletion &deletion_;
    QTableWidget *grdDelete_ = nullptr;
    QLabel *label1_ = nullptr;
    QLabel *lblSelected_ = nullptr;
    QPushButton *cmdOK_ = nullptr;
};

} // namespace bvst
