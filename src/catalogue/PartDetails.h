#pragma once

#include "catalogue/DrawGroup.h"
#include "catalogue/WattTapOffer.h"
#include "model/CurrentDrawValues.h"

#include <QList>
#include <QString>

#include <array>

namespace bvst {

class Catalogue;

// One optional part offered as a check box under the part shown.
struct OptionBox {
    QString partNumber;  // the box's tag
    QString caption;     // part number + " - " + description
    QString picture;     // the option entry's attribute 1 (its `Picture`)
    bool ticked = false; // pre-ticked: the option is marked `Required`
};

// What the details pane shows for one part, worked out from the catalogue.
struct PartDetails {
    enum class Currents { Leave, Clear, Show };

    QString partNumber;
    QString picture; // base name of "\Images\<picture>.gif"
    QString note;
    QList<OptionBox> options;

    bool hasCandela = false;
    bool hasWattTaps = false;
    QList<DrawGroup> drawSets; // of the project's voltage
    std::array<bool, DrawGroup::CandelaRatingCount> candelaAvailable{};
    QList<WattTapOffer> taps;
    std::array<bool, WattTapOffer::TapCount> tapsAvailable{};

    // For a part without selectors: what the four current boxes do.
    Currents currents = Currents::Leave;
    // The boxes' texts when `currents` is Show: AC non-alarm, AC alarm (the
    // filtered supply's on a "Filtered" supply), battery non-alarm, battery alarm.
    std::array<QString, 4> shownCurrents;

    bool hasSelector() const { return hasCandela || hasWattTaps; }
};

// Builds the details of a part for the project's panel, voltage and supply.
class PartDetailsBuilder {
public:
    PartDetailsBuilder(const Catalogue &catalogue, QString panelPartNumber, qint16 systemVoltage,
                       QString powerSupplyType)
        : catalogue_(catalogue), panel_(std::move(panelPartNumber)), voltage_(QString::number(systemVoltage)),
          supplyType_(std::move(powerSupplyType))
    {
    }

    PartDetails build(const QString &partNumber) const;

    // How a current box writes amperes read from the catalogue (double
    // precision) and amperes handed over by the candela selector (single).
    static QString currentText(double amperes);
    static QString currentText(float amperes);

private:
    QList<OptionBox> optionBoxes(const QString &partNumber) const;

    const Catalogue &catalogue_;
    QString panel_;
    QString voltage_;
    QString supplyType_;
};

} // namespace bvst
