#pragma once

#include "model/CurrentArithmetic.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace bvst {

class CatalogueLookup;
class Database;

// Battery currents in exact micro-units, with the speaker watts kept apart
// (a voice system's sheet takes them as watts, every other sheet as current).
struct BatteryCurrents {
    MicroUnits standby;
    MicroUnits alarm;
    MicroUnits watts;

    void add(const BatteryCurrents &other);
    bool isEmpty() const { return standby.count() == 0 && alarm.count() == 0 && watts.count() == 0; }
    // Alarm current with the watts turned into amplifier current.
    MicroUnits alarmWithWatts() const;
};

// One part or accessory line of a circuit as the battery sheets list it.
struct BatteryLine {
    int partId = 0;
    QString partNumber; // of the part line (of the line it belongs to, for an accessory)
    QString text;       // the part number or accessory text
    qint64 quantity = 0;
    BatteryCurrents currents; // line totals; none on rating rows
    bool ratingRow = false;   // "@ ..." setting row of a strobe or speaker line
};

struct BatteryCircuit {
    int id = 0;
    int powerSourceId = 0;
    int linkedCircuitId = 0; // the circuit that supplies it, or < 1
    QString name;
    std::vector<BatteryLine> lines;
    // Its lines' battery currents, plus what other lines draw from it as
    // their second circuit.
    BatteryCurrents total;
};

// The battery currents booked on each circuit, read from the configuration
// and the catalogue: each part and accessory line's battery non-alarm (C3)
// and alarm (C4) current, a speaker circuit's line watts, and each
// second-circuit draw counted in units of the part's secondary draw set.
class BatteryLoads {
public:
    static BatteryLoads read(Database &db, const CatalogueLookup &catalogue);

    const std::vector<BatteryCircuit> &circuits() const { return circuits_; }
    const BatteryCircuit *circuit(int id) const;
    // Parts whose second-circuit draw was left out: their secondary draw set
    // has no alarm current to count units by.
    QStringList uncountedSecondDraws() const { return uncounted_; }

private:
    std::vector<BatteryCircuit> circuits_;
    std::map<int, std::size_t> index_;
    QStringList uncounted_;
};

} // namespace bvst
