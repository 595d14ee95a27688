#pragma once

#include "add/AddRequest.h"
#include "add/AdditionalPowerSetup.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace bvst {

class Project;

// "Additional Power...": the user picks the second circuit that powers the
// part and, for a part that brings circuits, their wire style and what powers
// each of them. OK checks and closes with a choice; it writes nothing. The
// add applies the choice inside its own unit of work (applyAdditionalPower),
// so an add refused later leaves neither circuits nor bookings behind.
// Cancel closes without a choice: the whole add is abandoned.
class AdditionalPowerDialog : public QDialog {
    Q_OBJECT
public:
    AdditionalPowerDialog(Project &project, AdditionalPowerRequest request, QWidget *parent = nullptr);

    // Set when OK was accepted; empty after Cancel.
    const std::optional<AdditionalPowerChoice> &choice() const { return choice_; }
    bool cancelled() const { return !choice_; }

    WireStyle wireStyle() const;

private:
    void buildForm();
    void loadChoices();
    void buildPowerCircuitRows(int rows);
    void wireStyleClicked(WireStyle style);
    QStringList powerWithTexts() const;
    void confirm();

    AdditionalPowerSetup setup_;
    std::optional<AdditionalPowerChoice> choice_;
    QStringList powerWithChoices_;

    QLabel *label1_ = nullptr;
    QComboBox *cmbCircuit_ = nullptr;
    QLabel *lblAdditional_ = nullptr;
    QGroupBox *fraCircuitConfig_ = nullptr;
    QRadioButton *optClassB_ = nullptr;
    QRadioButton *optClassA_ = nullptr;
    QLabel *lblPowerSource_ = nullptr;
    QLabel *gridCaption_ = nullptr;
    QTableWidget *gridPower_ = nullptr;
    QWidget *fraOK_ = nullptr;
};

} // namespace bvst
