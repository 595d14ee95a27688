#pragma once

#include "add/AddRequest.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QSpinBox;

namespace bvst {

// "Assign Addresses": how many of a part's SLC addresses are device and how
// many module addresses. There is no Cancel: the dialog is left through an
// OK whose total matches the addresses needed.
class AddressSplitDialog : public QDialog {
    Q_OBJECT
public:
    AddressSplitDialog(const QString &headerString, const AddressSplit &start, QWidget *parent = nullptr);

    // The split of the two boxes as they stand.
    AddressSplit split() const;
    bool totalShownInRed() const;

    // Shows the dialog modally, preset with a split, until OK is accepted;
    // gives the chosen split.
    static SlcAddresses ask(const QString &partNumber, qint32 totalNeeded, SlcAddresses preset = {},
                            QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateTotal();
    void confirm();

    qint32 totalNeeded_ = 0;
    QLabel *lblPartNumber_ = nullptr;
    QSpinBox *txtDevices_ = nullptr;
    QSpinBox *txtModules_ = nullptr;
    QLineEdit *txtTotal_ = nullptr;
    QLabel *lblTotalNeeded_ = nullptr;
};

} // namespace bvst
