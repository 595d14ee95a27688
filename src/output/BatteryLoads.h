#pragma once

#include "model/CurrentArithmetic.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

namespace bvst {

class CatalogueLookup;
class ConfigurationTree;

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
    QString vType;      // the part line's category code
    QString text;       // the part number or accessory text
    qint64 quantity = 0;
    BatteryCurrents currents; // line totals; none on rating rows
    bool accessory = false;   // an accessory row of the part line before it
    bool ratingRow = false;   // "@ ..." setting row of a strobe or speaker line
    // A rating row that sets its devices' load on this circuit (a candela
    // rating off a speaker circuit, a watt tap on one), with one device's
    // battery currents at that rating.
    bool rated = false;
    BatteryCurrents perDevice;
};

// One entry of a circuit's device block: devices of one kind with the
// battery currents of one of them.
struct BatteryDevice {
    QString text; // part number, accessory, or part number and rating ("VN-ST-W @ 15 Candela")
    qint64 quantity = 0;
    BatteryCurrents each;
};

struct BatteryCircuit {
    int id = 0;
    int powerSourceId = 0;
    int linkedCircuitId = 0; // the circuit that supplies it, or < 1
    QString name;
    bool speaker = false; // its loads are speaker watts
    std::vector<BatteryLine> lines;
    // The devices of other lines that draw from it as their second circuit,
    // in configuration order: each draw's units with one unit's secondary
    // battery currents.
    std::vector<BatteryDevice> secondDevices;
    // Its lines' battery currents, plus what other lines draw from it as
    // their second circuit.
    BatteryCurrents total;

    // Every device of the circuit that draws battery current, each once: a
    // line by its ratings when they account for all of its load, else by
    // itself; then its accessories; then the devices that draw from it as
    // their second circuit. A part line the caller leaves out is not listed,
    // nor are its ratings; its accessories are.
    std::vector<BatteryDevice> devices(const std::function<bool(const BatteryLine &)> &leaveOut = {}) const;
};

// The battery currents booked on each circuit, read from the configuration
// and the catalogue: each part and accessory line's battery non-alarm (C3)
// and alarm (C4) current, and each second-circuit draw counted in units of
// the part's secondary draw set. A line on a speaker circuit counts its watts
// and nothing else: the strobe half of a speaker-strobe carries the strobe
// current on its own circuit, so the speaker half's copy of it is not counted
// again.
class BatteryLoads {
public:
    static BatteryLoads read(const ConfigurationTree &tree, const CatalogueLookup &catalogue);

    const std::vector<BatteryCircuit> &circuits() const { return circuits_; }
    const BatteryCircuit *circuit(int id) const;
    // The circuits of a power source, in circuit order.
    std::vector<const BatteryCircuit *> circuitsOf(int powerSourceId) const;
    // Parts whose second-circuit draw was left out: their secondary draw set
    // has no alarm current to count units by.
    QStringList uncountedSecondDraws() const { return uncounted_; }

private:
    std::vector<BatteryCircuit> circuits_;
    std::map<int, std::size_t> index_;
    QStringList uncounted_;
};

} // namespace bvst
