#pragma once

#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"

#include <QDialog>

#include <array>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace bvst {

// "Add <part>": the mode of an added power supply (NAC expander or custom
// configuration), its NAC arrangement or the kind of each custom circuit,
// and for the models with an auxiliary output what that output powers. OK
// selects the matching configuration of the model's template; the add then
// creates the power sources from it (addSupplyPowerSources) in its own unit
// of work. A template that cannot be read, or choices that no configuration
// matches, are refused with a message: the first ends the dialog without a
// configuration, the second keeps it open. Closing the window applies the
// choices as OK does and ends the dialog either way.
class PowerSupplyDialog : public QDialog {
    Q_OBJECT
public:
    explicit PowerSupplyDialog(const QString &partNumber, QWidget *parent = nullptr);

    QString headerText() const { return partNumber_; }
    // Set when OK (or the close box) found a configuration.
    const std::optional<SupplyConfiguration> &configuration() const { return configuration_; }
    const PowerSupplyOffer &offer() const { return offer_; }

    // The choices the widgets hold now.
    PowerSupplyChoices choices() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    QGroupBox *buildCustomCircuit(int circuit, QWidget *parent);
    void loadSupplyTemplate();
    void applyOffer();
    void showMode(int mode);
    QSize roomForBothModes();
    bool applyConfiguration();
    void confirm();

    QString partNumber_;
    std::optional<SupplyTemplate> template_;
    QString templateError_;
    PowerSupplyOffer offer_;
    std::optional<SupplyConfiguration> configuration_;
    bool finished_ = false;

    std::array<QRadioButton *, 2> optMode_{};
    QGroupBox *fraAux_ = nullptr;
    std::array<QRadioButton *, 2> optAuxCircuit_{};
    std::array<QGroupBox *, 2> fraCircuitConfig_{};
    QButtonGroup *optNAC_ = nullptr;
    std::array<QGroupBox *, PowerSupplyOffer::CustomCircuitCount> fraCustom_{};
    std::array<QButtonGroup *, PowerSupplyOffer::CustomCircuitCount> optCircuit_{};
    QLabel *lblNote_ = nullptr;
};

} // namespace bvst
