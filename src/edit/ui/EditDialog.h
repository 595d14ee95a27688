#pragma once

#include "edit/EditState.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace bvst {

class EditGrid;
class OptionTableModel;
class RatingTableModel;

// "Edit": one part line's quantity, circuit (and speaker circuit), candela
// and watt-tap split and optional equipment. The dialog works on its own
// copy of the loaded state and writes nothing; OK hands what the user set
// to the commit, and only a commit that went through closes the dialog.
// Cancel and the close box leave everything as it was.
class EditDialog : public QDialog {
    Q_OBJECT
public:
    // Runs the checks and the commit of OK; true when the edit was written.
    using OkHandler = std::function<bool(EditDialog &)>;

    explicit EditDialog(EditState state, QWidget *parent = nullptr);
    ~EditDialog() override;

    void setOkHandler(OkHandler handler) { okHandler_ = std::move(handler); }

    // What the user set: the loaded state with the grids' rows as edited, the
    // circuit lists' texts and the quantity box's number (nothing in
    // `quantity`'s place when the box holds no whole number).
    EditState editedState() const;
    QString quantityText() const;
    std::optional<qint32> quantity() const;
    // The circuit texts when loading ended, which tell a move.
    const QString &initialCircuit() const { return initialCircuit_; }
    const QString &initialSpeakerCircuit() const { return initialSpeakerCircuit_; }

    // What a refusal of OK does to the quantity box.
    void setQuantityText(const QString &text);
    void focusQuantity();

    RatingTableModel *candelaModel() const { return candelaModel_; }
    OptionTableModel *optionModel() const { return optionModel_; }
    RatingTableModel *wattTapModel() const { return wattTapModel_; }

    void pressOk();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void fill();
    void quantityChanged();

    EditState state_;
    bool loaded_ = false;
    QString initialCircuit_;
    QString initialSpeakerCircuit_;
    OkHandler okHandler_;

    QLabel *lblPartNumber_ = nullptr;
    QLineEdit *txtQuantity_ = nullptr;
    QLabel *lblCircuit_ = nullptr;
    QComboBox *cmbCircuit_ = nullptr;
    QLabel *lblSpeaker_ = nullptr;
    QComboBox *cmbSpeaker_ = nullptr;
    QTabWidget *tabEdit_ = nullptr;
    QLabel *lblCandela_ = nullptr;
    EditGrid *grdCandela_ = nullptr;
    QLabel *lblSpeakerWattTap_ = nullptr;
    EditGrid *grdWattTap_ = nullptr;
    EditGrid *grdOptional_ = nullptr;
    QCheckBox *chkMatch_ = nullptr;
    QPushButton *cmdOK_ = nullptr;
    QPushButton *cmdCancel_ = nullptr;
    RatingTableModel *candelaModel_ = nullptr;
    RatingTableModel *wattTapModel_ = nullptr;
    OptionTableModel *optionModel_ = nullptr;
};

} // namespace bvst
