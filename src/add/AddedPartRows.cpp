#include "add/AddedPartRows.h"

#include "add/AddRequest.h"
#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"
#include "model/Project.h"
#include "model/RatingLabels.h"
#include "model/SecondCircuitList.h"
#include "platform/Database.h"

#include <algorithm>

namespace bvst {

namespace {

const QStringList DrawColumns{QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"), QStringLiteral("C4"),
                              QStringLiteral("Speaker")};

QList<double> valuesOf(const CurrentDrawValues &d) { return {d.c1, d.c2, d.c3, d.c4, d.speaker}; }

} // namespace

ChosenCircuits AddedPartRows::selectedCircuits(const Project &project, const AddRequest &request)
{
    // The dictionary's order decides, not the order of the two lists. Each
    // list chose one circuit: should two circuits ever share its name, the
    // first is the one the list showed, and the add writes to it alone.
    ChosenCircuits chosen;
    for (const auto &[id, name] : project.circuitNames().entries()) {
        if (request.circuitListEnabled && chosen.mainCircuitId == 0 && name == request.circuit) {
            chosen.ids << id;
            chosen.mainCircuitId = id;
        }
        if (request.speakerListEnabled && chosen.speakerCircuitId == 0 && name == request.speakerCircuit) {
            chosen.ids << id;
            chosen.speakerCircuitId = id;
        }
    }
    return chosen;
}

qint32 AddedPartRows::nextPartId()
{
    return static_cast<qint32>(project_.database().nextId(QStringLiteral("Parts"), QStringLiteral("PartID")));
}

double AddedPartRows::lineDraw(int circuitId, const AddPowerCheck::Draws &draws) const
{
    const QString category = request_.categoryCode();
    if (category::isSpeaker(category))
        return draws.speaker;
    if (category::isSpeakerStrobe(category))
        return project_.circuitNames().name(circuitId).startsWith(QLatin1String("NAC")) ? draws.main : draws.speaker;
    return draws.main;
}

QList<qint32> AddedPartRows::addParts(const ChosenCircuits &circuits, const AddPowerCheck::Draws &draws,
                                      const SlcAddresses &addresses, PendingSecondCircuit &pending)
{
    Database &db = project_.database();
    const qint32 q = request_.quantity;
    const CurrentDrawValues own = AddDraws(*project_.catalogue(), request_).ownUnit();
    const QList<double> ownValues = valuesOf(own);
    qint32 nextId = nextPartId();
    QList<qint32> partIds;
    QList<bool> isNew;

    for (const int circuitId : circuits.ids) {
        const double draw = lineDraw(circuitId, draws);
        const Row line = db.firstRow(QStringLiteral("SELECT rowid AS RowKey, * FROM Parts WHERE CircuitID = ? AND "
                                                    "PartNumber = ? ORDER BY rowid LIMIT 1"),
                                     {circuitId, request_.partNumber});
        if (!line.isEmpty()) {
            QVariantList params{line.value(QStringLiteral("Quantity")).toLongLong() + q};
            for (int i = 0; i < DrawColumns.size(); ++i)
                params << addCurrents(line.value(DrawColumns[i]).toDouble(), multiplyCurrent(ownValues[i], q));
            params << line.value(QStringLiteral("Device")).toDouble() + addresses.devices
                   << line.value(QStringLiteral("Module")).toDouble() + addresses.modules
                   << addCurrents(line.value(QStringLiteral("CircuitDraw")).toDouble(), draw);
            QString ids = line.value(QStringLiteral("SecondCircuitID")).toString();
            QString secondDraws = line.value(QStringLiteral("SecondCircuitDraw")).toString();
            if (pending.partDraw > 0) {
                SecondCircuitList::merge(ids, secondDraws, pending.circuitId, pending.partDraw);
                pending.partDraw = 0.0;
            }
            params << ids << secondDraws << line.value(QStringLiteral("RowKey"));
            db.exec(QStringLiteral("UPDATE Parts SET Quantity = ?, C1 = ?, C2 = ?, C3 = ?, C4 = ?, Speaker = ?, "
                                   "Device = ?, Module = ?, CircuitDraw = ?, SecondCircuitID = ?, "
                                   "SecondCircuitDraw = ? WHERE rowid = ?"),
                    params);
            partIds << line.value(QStringLiteral("PartID")).toInt();
            isNew << false;
            continue;
        }
        QString ids;
        QString secondDraws;
        if (pending.partDraw > 0) {
            SecondCircuitList::merge(ids, secondDraws, pending.circuitId, pending.partDraw);
            pending.partDraw = 0.0;
        }
        QVariantList params{circuitId, nextId, q, request_.partNumber, request_.description, request_.categoryCode()};
        for (const double value : ownValues)
            params << multiplyCurrent(value, q);
        params << double(addresses.devices) << double(addresses.modules) << draw << ids << secondDraws;
        db.exec(QStringLiteral("INSERT INTO Parts (CircuitID, PartID, Quantity, PartNumber, PartDescription, VType, "
                               "C1, C2, C3, C4, Speaker, Device, Module, CircuitDraw, SecondCircuitID, "
                               "SecondCircuitDraw, RelationID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, 0)"),
                params);
        partIds << nextId++;
        isNew << true;
    }

    // The two lines of a part on two circuits point at each other; a line
    // that was raised keeps the partner it has.
    if (partIds.size() == 2) {
        for (int i = 0; i < 2; ++i)
            if (isNew[i])
                db.exec(QStringLiteral("UPDATE Parts SET RelationID = ? WHERE PartID = ?"),
                        {partIds[1 - i], partIds[i]});
    }
    if (category::isSpeakerStrobe(request_.categoryCode()) && partIds.size() == 2)
        addPairingRecord(circuits, partIds);
    return partIds;
}

void AddedPartRows::addPairingRecord(const ChosenCircuits &circuits, const QList<qint32> &partIds)
{
    const CircuitNames &names = project_.circuitNames();
    const int nacIndex = names.name(circuits.ids[0]).startsWith(QLatin1String("NAC")) ? 0 : 1;
    SpeakerStrobeRecord record;
    record.qty = request_.quantity;
    record.partNumber = request_.partNumber;
    record.nac = names.name(circuits.ids[nacIndex]);
    record.candela = request_.candelaText;
    record.speaker = names.name(circuits.ids[1 - nacIndex]);
    record.wattTap = request_.wattTapCaption;
    record.strobeId = partIds[nacIndex];
    record.speakerId = partIds[1 - nacIndex];
    // Every unit of the add carries each option ticked with it.
    for (const QString &option : request_.optionNumbers()) {
        auto same = std::find_if(record.options.begin(), record.options.end(),
                                 [&option](const PairingOption &known) { return known.partNumber == option; });
        if (same == record.options.end())
            record.options.push_back({option, request_.quantity});
        else
            same->quantity += request_.quantity;
    }
    project_.addSpeakerStrobeRecord(record);
}

void AddedPartRows::writeAccessoryRow(qint32 partId, const QString &accessory, const QString &description,
                                      const CurrentDrawValues &unit, Merge merge, PendingSecondCircuit *pending)
{
    Database &db = project_.database();
    const qint32 q = request_.quantity;
    const QList<double> unitValues = valuesOf(unit);
    const Row row = db.firstRow(QStringLiteral("SELECT rowid AS RowKey, * FROM Accessory WHERE PartID = ? AND "
                                               "Accessory = ? ORDER BY rowid LIMIT 1"),
                                {partId, accessory});
    const bool recordsSecondCircuit =
        pending && pending->accessoryDraw > 0 && pending->accessoryPartNumber == accessory;
    if (!row.isEmpty()) {
        const qint64 quantity = row.value(QStringLiteral("Quantity")).toLongLong() + q;
        QVariantList params{quantity};
        for (int i = 0; i < DrawColumns.size(); ++i)
            params << (merge == Merge::Sum
                           ? addCurrents(row.value(DrawColumns[i]).toDouble(), multiplyCurrent(unitValues[i], q))
                           : multiplyCurrent(unitValues[i], quantity));
        QString ids = row.value(QStringLiteral("SecondCircuitID")).toString();
        QString draws = row.value(QStringLiteral("SecondCircuitDraw")).toString();
        if (recordsSecondCircuit) {
            SecondCircuitList::merge(ids, draws, pending->circuitId, pending->accessoryDraw);
            pending->accessoryDraw = 0.0;
        }
        params << ids << draws << row.value(QStringLiteral("RowKey"));
        db.exec(QStringLiteral("UPDATE Accessory SET Quantity = ?, C1 = ?, C2 = ?, C3 = ?, C4 = ?, Speaker = ?, "
                               "SecondCircuitID = ?, SecondCircuitDraw = ? WHERE rowid = ?"),
                params);
        return;
    }
    QString ids;
    QString draws;
    if (recordsSecondCircuit) {
        SecondCircuitList::merge(ids, draws, pending->circuitId, pending->accessoryDraw);
        pending->accessoryDraw = 0.0;
    }
    QVariantList params{partId, q, accessory, description};
    for (const double value : unitValues)
        params << multiplyCurrent(value, q);
    params << ids << draws;
    db.exec(QStringLiteral("INSERT INTO Accessory (PartID, Quantity, Accessory, AccessoryDescription, C1, C2, C3, C4, "
                           "Speaker, SecondCircuitID, SecondCircuitDraw) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            params);
}

void AddedPartRows::addAccessories(const ChosenCircuits &circuits, const QList<qint32> &partIds,
                                   PendingSecondCircuit &pending)
{
    const AddDraws draws(*project_.catalogue(), request_);
    const QString candelaRating =
        request_.candelaText.isEmpty() ? QString() : QStringLiteral("@ ") + request_.candelaText;
    const QString tapRating =
        request_.wattTapCaption.isEmpty() ? QString() : QStringLiteral("@ ") + request_.wattTapCaption;
    for (int i = 0; i < circuits.ids.size(); ++i) {
        const qint32 partId = partIds.value(i);
        for (const PartEntry &node : request_.partNodes) {
            const QString number = node.partNumber();
            if (number == request_.partNumber)
                continue;
            writeAccessoryRow(partId, number, node.description(), draws.optionUnit(number), Merge::Sum, &pending);
        }
        if (circuits.mainCircuitId != 0 && !candelaRating.isEmpty() && circuits.mainCircuitId == circuits.ids[i]) {
            const CurrentDrawValues unit = project_.catalogue()->currentDraw(
                request_.partNumber, candelaKey(candelaRating.mid(2)), QString(), false);
            writeAccessoryRow(partId, candelaRating, QStringLiteral("Candela Rating"), unit, Merge::Recompute, nullptr);
        }
        if (circuits.speakerCircuitId != 0 && !tapRating.isEmpty() && circuits.speakerCircuitId == circuits.ids[i]) {
            const QString watts = wattTapValue(tapRating.mid(2));
            const CurrentDrawValues unit =
                project_.catalogue()->currentDraw(request_.partNumber, QString(), watts, false);
            writeAccessoryRow(partId, tapRating, QStringLiteral("Wattage Tap Rating"), unit, Merge::Recompute, nullptr);
        }
    }
}

} // namespace bvst
