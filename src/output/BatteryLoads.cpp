#include "output/BatteryLoads.h"

#include "model/CatalogueLookup.h"
#include "model/SecondCircuitList.h"
#include "platform/Database.h"

#include <cmath>

namespace bvst {

namespace {

MicroUnits column(const Row &row, const char *name)
{
    return MicroUnits::from(row.value(QString::fromLatin1(name)).toDouble());
}

bool isSpeakerCircuit(const QString &name) { return name.startsWith(QLatin1String("Speaker"), Qt::CaseInsensitive); }

} // namespace

void BatteryCurrents::add(const BatteryCurrents &other)
{
    standby = standby + other.standby;
    alarm = alarm + other.alarm;
    watts = watts + other.watts;
}

MicroUnits BatteryCurrents::alarmWithWatts() const
{
    return alarm + MicroUnits::from(speakerWattsToAmps(watts.toDouble()));
}

const BatteryCircuit *BatteryLoads::circuit(int id) const
{
    const auto it = index_.find(id);
    return it == index_.end() ? nullptr : &circuits_[it->second];
}

BatteryLoads BatteryLoads::read(Database &db, const CatalogueLookup &catalogue)
{
    BatteryLoads loads;
    for (const Row &row : db.rows(QStringLiteral("SELECT CircuitID, PowerSourceID, Circuit, LinkedCircuitID "
                                                 "FROM Circuit ORDER BY PowerSourceID, CircuitID"))) {
        BatteryCircuit circuit;
        circuit.id = row.value(QStringLiteral("CircuitID")).toInt();
        circuit.powerSourceId = row.value(QStringLiteral("PowerSourceID")).toInt();
        circuit.linkedCircuitId = row.value(QStringLiteral("LinkedCircuitID")).toInt();
        circuit.name = row.value(QStringLiteral("Circuit")).toString();
        loads.index_[circuit.id] = loads.circuits_.size();
        loads.circuits_.push_back(circuit);
    }

    // What a line draws from its second circuits, in whole units of its
    // secondary draw set (the draw booked there is units × that set's C2).
    std::vector<std::pair<int, BatteryCurrents>> secondDraws;
    const auto readSecondDraws = [&](const Row &row, const QString &name) {
        const SecondCircuitList list =
            SecondCircuitList::parse(row.value(QStringLiteral("SecondCircuitID")).toString(),
                                     row.value(QStringLiteral("SecondCircuitDraw")).toString());
        if (list.pairs.empty())
            return;
        const CurrentDrawValues unit = catalogue.currentDraw(name, QString(), QString(), true);
        if (unit.c2 <= 0.0) {
            if (!loads.uncounted_.contains(name))
                loads.uncounted_ << name;
            return;
        }
        for (const SecondCircuitList::Pair &pair : list.pairs) {
            const auto units = static_cast<qint64>(std::nearbyint(pair.draw / unit.c2));
            secondDraws.push_back(
                {pair.circuitId, {MicroUnits::from(unit.c3) * units, MicroUnits::from(unit.c4) * units, {}}});
        }
    };

    for (const Row &row : db.rows(QStringLiteral("SELECT * FROM Parts ORDER BY CircuitID, PartID"))) {
        BatteryCircuit *circuit = nullptr;
        if (const auto it = loads.index_.find(row.value(QStringLiteral("CircuitID")).toInt()); it != loads.index_.end())
            circuit = &loads.circuits_[it->second];
        BatteryLine line;
        line.partId = row.value(QStringLiteral("PartID")).toInt();
        line.partNumber = row.value(QStringLiteral("PartNumber")).toString();
        line.text = line.partNumber;
        line.quantity = row.value(QStringLiteral("Quantity")).toLongLong();
        line.currents = {column(row, "C3"), column(row, "C4"), {}};
        if (circuit && isSpeakerCircuit(circuit->name))
            line.currents.watts = column(row, "Speaker");
        readSecondDraws(row, line.text);
        if (!circuit)
            continue;
        circuit->total.add(line.currents);
        circuit->lines.push_back(line);
        // Accessory lines follow their part line.
        for (const Row &accessory :
             db.rows(QStringLiteral("SELECT * FROM Accessory WHERE PartID = ?"), {line.partId})) {
            BatteryLine entry;
            entry.partId = line.partId;
            entry.partNumber = line.partNumber;
            entry.text = accessory.value(QStringLiteral("Accessory")).toString();
            entry.quantity = accessory.value(QStringLiteral("Quantity")).toLongLong();
            // Rating rows record how a line splits over its ratings; the
            // current is the line's own.
            entry.ratingRow = entry.text.startsWith(QLatin1Char('@'));
            if (!entry.ratingRow) {
                entry.currents = {column(accessory, "C3"), column(accessory, "C4"), {}};
                if (isSpeakerCircuit(circuit->name))
                    entry.currents.watts = column(accessory, "Speaker");
                readSecondDraws(accessory, entry.text);
                circuit->total.add(entry.currents);
            }
            circuit->lines.push_back(entry);
        }
    }
    for (const auto &[id, currents] : secondDraws) {
        if (const auto it = loads.index_.find(id); it != loads.index_.end())
            loads.circuits_[it->second].total.add(currents);
    }
    return loads;
}

} // namespace bvst
