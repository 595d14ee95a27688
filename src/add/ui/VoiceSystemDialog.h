#pragma once

#include "add/SupplyChoices.h"
#include "add/SupplyTemplate.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <optional>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace bvst {

// "Add <part>": the wire style of an added voice system's circuits and, for
// the EVS-90W, its power mode (the zone cards checked with the other models
// decide theirs). OK selects the matching configuration of the model's
// template; the add then creates the power sources from it
// (addSupplyPowerSources) in its own unit of work. A template that cannot be
// read ends the dialog without a configuration; choices that no
// configuration matches are refused and the dialog stays open.
class VoiceSystemDialog : public QDialog {
    Q_OBJECT
public:
    // The part number and the part numbers of the part and its checked options.
    VoiceSystemDialog(const QString &partNumber, const QStringList &partNodeNumbers, QWidget *parent = nullptr);

    QString headerText() const { return partNumber_; }
    const std::optional<SupplyConfiguration> &configuration() const { return configuration_; }

    VoiceSystemChoices choices() const;
    // OK is available only once a wire style is chosen.
    bool wireStyleChosen() const;

private:
    void buildForm();
    void loadModes();
    void confirm();

    QString partNumber_;
    QStringList partNodeNumbers_;
    std::optional<SupplyConfiguration> configuration_;

    std::array<QRadioButton *, 2> optWireStyle_{};
    QGroupBox *fraMode_ = nullptr;
    std::array<QRadioButton *, 2> optMode_{};
    QPushButton *ok_ = nullptr;
};

} // namespace bvst
