#pragma once

#include <QString>

#include <vector>

namespace bvst {

class CatalogueLookup;

// A battery set the catalogue offers for the system: batteries of one part
// number in series up to the system voltage.
struct BatterySet {
    QString partNumber;
    double volts = 0.0;       // of one battery
    double ampereHours = 0.0; // of one battery, and so of the set
    int inSeries = 1;

    // "BAT-12V7 (12 V 7 Ah)", or "2 × BAT-12V18 (12 V 18 Ah) in series".
    QString text() const;
};

// The batteries of the loaded catalogue (by their category code) that the
// panel may use and that are not discontinued, as sets for the system
// voltage, smallest capacity first. A battery whose description does not
// give its voltage and capacity ("Battery, 12 V 7 Ah"), or whose voltage
// does not divide the system voltage, makes no set.
std::vector<BatterySet> batterySets(const CatalogueLookup &catalogue, int systemVoltage);

// The formula that shows the smallest set covering the capacity in the
// cell (such as "P9"), or "None large enough"; a text formula naming the
// lack when the catalogue offers no set.
QString batteryChoiceFormula(const std::vector<BatterySet> &sets, const QString &requiredCell, int systemVoltage);

} // namespace bvst
