/*
 * Turns one add into part lines and accessory rows. selectedCircuits picks the circuits, addParts
 * raises or inserts one line per circuit and returns the PartIDs in circuit order, and
 * addAccessories pairs those ids with the circuits by position, so both calls need the same
 * ChosenCircuits. The PendingSecondCircuit passed through them carries a draw until one row
 * records it; that row sets it to zero, which keeps later rows from recording it again.
 */
#include "add/AddedPartRows.h"

#include "add/AddRequest.h"
#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"
#include "model/PartLineRows.h"
#include "model/Project.h"
#include "model/RatingLabels.h"
#include "model/SecondCircuitList.h"

#include <algorithm>

namespace bvst {

ChosenCircuits AddedPartRows::selectedCircuits(const Project &project, const AddRequest &request)
{
    // The dictionary's order decides, not the order of the two lists. Each
    // list chose one circuit: should two circuits ever share its name, the
    // first is the one the list showed, and the add writes to it alone.
    ChosenCircuits chosen;
    // Ids are appended in dictionary order, so the first one may be the speaker list's circuit.
    // Code that needs to know which list chose a circuit must compare with mainCircuitId or
    // speakerCircuitId, not rely on the position.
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

// Gives the load one line puts on its circuit. A speaker strobe is the one case that depends on
// the circuit: a name starting with "NAC" takes the main draw, any other name the speaker draw.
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
    const qint32 q = request_.quantity;
    const CurrentDrawValues added = AddDraws(*project_.catalogue(), request_).ownUnit().times(q);
    qint32 nextId = rows_.nextPartId();
    QList<qint32> partIds;
    QList<bool> isNew;

    for (const int circuitId : circuits.ids) {
        const double draw = lineDraw(circuitId, draws);
        const Row line = rows_.firstLineOf(circuitId, request_.partNumber);
        if (!line.isEmpty()) {
            PartLineRows::LineValues raised;
            // The stored figures are totals for the units already there, so only the share of the
            // new units is added: a quantity of 3 raised by 2 becomes 5, and the currents grow by
            // two units' worth.
            raised.quantity = line.value(QStringLiteral("Quantity")).toLongLong() + q;
            raised.values = CurrentDrawValues::fromRow(line).plus(added);
            raised.devices = line.value(QStringLiteral("Device")).toDouble() + addresses.devices;
            raised.modules = line.value(QStringLiteral("Module")).toDouble() + addresses.modules;
            raised.circuitDraw = addCurrents(line.value(QStringLiteral("CircuitDraw")).toDouble(), draw);
            // The lists already on the line are carried over before the merge, because the rewrite
            // takes its values from this struct and would otherwise get empty lists.
            raised.secondCircuitIds = line.value(QStringLiteral("SecondCircuitID")).toString();
            raised.secondCircuitDraws = line.value(QStringLiteral("SecondCircuitDraw")).toString();
            if (pending.partDraw > 0) {
                SecondCircuitList::merge(raised.secondCircuitIds, raised.secondCircuitDraws, pending.circuitId,
                                         pending.partDraw);
                // Cleared so that the line on the next circuit does not record the same draw.
                pending.partDraw = 0.0;
            }
            rows_.rewriteLineAt(line.value(QStringLiteral("RowKey")), raised);
            partIds << line.value(QStringLiteral("PartID")).toInt();
            isNew << false;
            continue;
        }
        PartLineRows::LineValues fresh;
        fresh.quantity = q;
        fresh.values = added;
        fresh.devices = double(addresses.devices);
        fresh.modules = double(addresses.modules);
        fresh.circuitDraw = draw;
        if (pending.partDraw > 0) {
            SecondCircuitList::merge(fresh.secondCircuitIds, fresh.secondCircuitDraws, pending.circuitId,
                                     pending.partDraw);
            pending.partDraw = 0.0;
        }
        rows_.insertLine(circuitId, nextId, request_.partNumber, request_.description, request_.categoryCode(), fresh);
        partIds << nextId++;
        isNew << true;
    }

    // The two lines of a part on two circuits point at each other; a line
    // that was raised keeps the partner it has.
    if (partIds.size() == 2) {
        for (int i = 0; i < 2; ++i)
            if (isNew[i])
                rows_.setPartner(partIds[i], partIds[1 - i]);
    }
    // The record names both circuits and both lines, so a speaker strobe placed on a single
    // circuit gets none.
    if (category::isSpeakerStrobe(request_.categoryCode()) && partIds.size() == 2)
        addPairingRecord(circuits, partIds);
    return partIds;
}

void AddedPartRows::addPairingRecord(const ChosenCircuits &circuits, const QList<qint32> &partIds)
{
    const CircuitNames &names = project_.circuitNames();
    // Circuits and part ids share positions, so this one index picks both the name and the line of
    // the NAC side, and 1 minus it picks those of the speaker side.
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
        // An option that occurs twice gets one entry with its quantities added: listed twice in an
        // add of 3 units, it is recorded once with quantity 6.
        auto same = std::find_if(record.options.begin(), record.options.end(),
                                 [&option](const PairingOption &known) { return known.partNumber == option; });
        if (same == record.options.end())
            record.options.push_back({option, request_.quantity});
        else
            same->quantity += request_.quantity;
    }
    project_.addSpeakerStrobeRecord(record);
}

// Inserts the accessory row of a line or raises the one it has. Sum keeps the stored currents and
// adds those of the new units; Recompute drops them and multiplies the unit current by the whole
// new quantity. With 2 units stored and 3 added, Sum gives the stored values plus 3 units,
// Recompute gives 5 units.
void AddedPartRows::writeAccessoryRow(qint32 partId, const QString &accessory, const QString &description,
                                      const CurrentDrawValues &unit, Merge merge, PendingSecondCircuit *pending)
{
    const qint32 q = request_.quantity;
    const Row row = rows_.accessory(partId, accessory);
    // The draw goes only to the row of the option it belongs to. Rating rows pass a null pointer
    // and so never take it.
    const bool recordsSecondCircuit =
        pending && pending->accessoryDraw > 0 && pending->accessoryPartNumber == accessory;
    PartLineRows::AccessoryValues values;
    if (!row.isEmpty()) {
        values.quantity = row.value(QStringLiteral("Quantity")).toLongLong() + q;
        values.values =
            merge == Merge::Sum ? CurrentDrawValues::fromRow(row).plus(unit.times(q)) : unit.times(values.quantity);
        values.secondCircuitIds = row.value(QStringLiteral("SecondCircuitID")).toString();
        values.secondCircuitDraws = row.value(QStringLiteral("SecondCircuitDraw")).toString();
    } else {
        values.quantity = q;
        values.values = unit.times(q);
        values.secondCircuitIds.clear();
        values.secondCircuitDraws.clear();
    }
    if (recordsSecondCircuit) {
        SecondCircuitList::merge(values.secondCircuitIds, values.secondCircuitDraws, pending->circuitId,
                                 pending->accessoryDraw);
        // Cleared so that the same option's row under the second circuit's line does not record
        // the draw again.
        pending->accessoryDraw = 0.0;
    }
    if (row.isEmpty())
        rows_.insertAccessory(partId, accessory, description, values);
    else
        rows_.rewriteAccessory(row.value(QStringLiteral("RowKey")), values);
}

void AddedPartRows::addAccessories(const ChosenCircuits &circuits, const QList<qint32> &partIds,
                                   PendingSecondCircuit &pending)
{
    const AddDraws draws(*project_.catalogue(), request_);
    // The "@ " prefix becomes part of the name the rating row is stored and found under; the
    // catalogue calls below strip it again with mid(2). An empty text leaves the rating empty, and
    // no row is written for it.
    const QString candelaRating =
        request_.candelaText.isEmpty() ? QString() : QStringLiteral("@ ") + request_.candelaText;
    const QString tapRating =
        request_.wattTapCaption.isEmpty() ? QString() : QStringLiteral("@ ") + request_.wattTapCaption;
    for (int i = 0; i < circuits.ids.size(); ++i) {
        const qint32 partId = partIds.value(i);
        for (const PartEntry &node : request_.partNodes) {
            const QString number = node.partNumber();
            // The part's own entry is among the nodes, but its current is already in the part
            // line; a row for it would count it twice.
            if (number == request_.partNumber)
                continue;
            writeAccessoryRow(partId, number, node.description(), draws.optionUnit(number), Merge::Sum, &pending);
        }
        // The candela row goes only under the line on the circuit list's circuit, and the tap row
        // below only under the line on the speaker list's circuit. Option rows are written under
        // both lines.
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
