/*
 * Commits an edit of a speaker-strobe as a difference between shares: what the edited units stood
 * for on each half's line, and what they stand for now. The four shares are worked out before the
 * first write; then each half's line, accessory rows and circuit load are rewritten, the strobe
 * half first. The loads are read again and checked against a snapshot from before the writes. Once
 * that check passes, the bill of materials and the pairing records follow, and the work is
 * committed last.
 */
#include "edit/SpeakerStrobeEdit.h"

#include "edit/EditButton.h"
#include "edit/EditCommit.h"
#include "edit/EditSplit.h"
#include "edit/PairingMatch.h"
#include "model/BomLines.h"
#include "model/CatalogueLookup.h"
#include "model/CurrentArithmetic.h"
#include "model/LoadBook.h"
#include "model/LoadSnapshot.h"
#include "model/PairedDraws.h"
#include "model/PairingCollection.h"
#include "model/PairingGroupOptions.h"
#include "model/PartLineRows.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "model/RatingLabels.h"
#include "model/ownership/Ownership.h"
#include "platform/Database.h"
#include "rules/RuleContext.h"

#include <algorithm>
#include <map>

namespace bvst {

namespace {

// A change of one accessory row of a line: units and values to add (negative to take off).
struct AccessoryChange {
    QString description;
    qint64 quantity = 0;
    CurrentDrawValues values;
};
// By row name, in the order the names first came.
using AccessoryChanges = std::vector<std::pair<QString, AccessoryChange>>;

// Finds the change by row name or appends an empty one; the description of the first caller stays.
// The reference points into the vector, so a later append may invalidate it: use it before calling
// changeOf again on the same list.
AccessoryChange &changeOf(AccessoryChanges &changes, const QString &name, const QString &description)
{
    for (auto &[known, change] : changes)
        if (known == name)
            return change;
    changes.push_back({name, AccessoryChange{description, 0, {}}});
    return changes.back().second;
}

// What the edited units of one half of a speaker-strobe stand for on its line.
struct Share {
    qint64 quantity = 0;
    CurrentDrawValues totals;
    double circuitDraw = 0.0; // amperes on the NAC, watts on the speaker circuit
    AccessoryChanges accessories;

    // Lets applyShare take a share off with the same additions that put one on. Names and
    // descriptions stay as they are.
    Share negated() const
    {
        Share n{-quantity, totals.negated(), -circuitDraw, accessories};
        for (auto &[name, change] : n.accessories) {
            change.quantity = -change.quantity;
            change.values = change.values.negated();
        }
        return n;
    }
};

} // namespace

EditOutcome SpeakerStrobeEdit::commit(const EditRequest &request, qint32 quantity) const
{
    Project &project = context_.project();
    const CatalogueLookup &catalogue = *project.catalogue();
    const EditState &edited = request.edited;
    const PairingCollection &records = request.snapshot.records;
    const QString &part = edited.partNumber;
    if (records.empty())
        return EditOutcome::refused(EditButton::noPairingMessage(part, request.snapshot.circuitName()));
    // The edit can be opened from either half. The snapshot's row gives the circuit of the half it
    // was opened on and selectedCircuit gives the other, so the two swap roles when the row is on
    // the speaker side.
    const bool strobeRow = isStrobeSideCircuit(request.snapshot.circuitName());
    const QString oldNac = strobeRow ? request.snapshot.circuitName() : request.snapshot.selectedCircuit;
    const QString oldSpeaker = strobeRow ? request.snapshot.selectedCircuit : request.snapshot.circuitName();
    // One record's line ids serve for the whole edit, and the empty check above must come before
    // this read.
    const int strobeId = records.item(1).strobeId;
    const int speakerId = records.item(1).speakerId;
    const QString &newNac = edited.circuit;
    const QString &newSpeaker = edited.speakerCircuit;
    // The edit replaces the units of these records, not the whole line. With 10 units on the line,
    // 4 of them paired here and a new quantity of 6, the line ends at 10 - 4 + 6 = 12.
    const qint32 paired = pairedQuantity(records);
    const qint16 voltage = project.state().systemVoltage;
    // The options the edited units carry are their records'. Where a file did
    // not tell them, the options stay on the lines as they are, and the
    // units cannot move to other circuits without them.
    const bool optionsKnown = std::all_of(records.begin(), records.end(),
                                          [](const SpeakerStrobeRecord &record) { return record.optionsKnown; });
    if (!optionsKnown && (edited.circuit != oldNac || edited.speakerCircuit != oldSpeaker))
        return EditOutcome::refused(Ownership::unclearOptionsMessage(Ownership(project).lineName(strobeId)));
    // Sums each option over the records, since several records can carry the same part number.
    std::map<QString, qint32> carried; // by option part number
    for (const SpeakerStrobeRecord &record : records)
        for (const PairingOption &option : record.options)
            carried[option.partNumber] += option.quantity;

    return EditCommit::runUnit([&]() -> std::optional<EditOutcome> {
        const int newNacId = project.circuitNames().key(newNac);
        const int newSpeakerId = project.circuitNames().key(newSpeaker);
        // A circuit name without a key is refused before anything is written.
        if (newNacId < 0 || newSpeakerId < 0)
            return EditOutcome::refused(EditCommit::circuitMessage());
        PartLineRows lineRows(project);

        // The new units: both halves carry all five values; each its own rating rows.
        const EditSplit candelas = EditSplit::candelas(catalogue, part, edited.candelas);
        const EditSplit taps = EditSplit::wattTaps(catalogue, part, edited.wattTaps);
        // The speaker value depends on the watt taps, so it comes from the tap split, while the
        // other values come from the candela split. Both halves then get this same set.
        CurrentDrawValues newTotals = candelas.totals;
        newTotals.speaker = taps.totals.speaker;
        // Builds what one half's line gains: amperes from the candelas on the strobe side, watts
        // from the taps on the speaker side. Options that are not known add neither load nor rows,
        // because they stay on the lines untouched.
        const auto newShare = [&](bool strobeSide) {
            Share share{quantity,
                        newTotals,
                        addCurrents(strobeSide ? candelas.circuitDraw : taps.circuitDraw,
                                    optionsKnown ? optionLoad(catalogue, edited.options, !strobeSide, voltage) : 0.0),
                        {}};
            for (const OptionRow &option : edited.options)
                if (optionsKnown && option.included && option.quantity > 0) {
                    // The option's quantity counts for the whole edit, not for each unit, so its
                    // draw is multiplied by that count alone.
                    AccessoryChange &change = changeOf(share.accessories, option.partNumber, option.description);
                    change.quantity += option.quantity;
                    change.values = change.values.plus(
                        catalogue.currentDraw(option.partNumber, QString(), QString(), false).times(option.quantity));
                }
            for (const SplitEntry &entry : (strobeSide ? candelas : taps).entries) {
                AccessoryChange &change =
                    changeOf(share.accessories, entry.name,
                             strobeSide ? QStringLiteral("Candela Rating") : QStringLiteral("Wattage Tap Rating"));
                change.quantity += entry.quantity;
                change.values = change.values.plus(entry.unit.times(entry.quantity));
            }
            return share;
        };
        // The edited units as they stand: the records' share of the line, its
        // rating rows and the options the records carry.
        const CurrentDrawValues oldValues = pairedDrawValues(catalogue, records);
        // Builds what the records' units now account for on one half's line. Ratings are taken
        // from the records and not from the line's rows, because those rows may also count units
        // paired with other circuits.
        const auto oldShare = [&](bool strobeSide, int lineId) {
            Share share{paired, oldValues, pairedDraw(catalogue, records, strobeSide), {}};
            for (const Row &row : lineRows.accessories(lineId)) {
                const QString name = row.value(QStringLiteral("Accessory")).toString();
                // Rating rows, named with a leading "@", are counted from the records below, and
                // an option that no record carries belongs to other units.
                if (name.startsWith(QLatin1Char('@')) || !carried.count(name))
                    continue;
                // Takes the records' units, not the row's own quantity: a row of 10 options of
                // which these records carry 4 gives up 4.
                const qint32 units = carried.at(name);
                const CurrentDrawValues unit = catalogue.currentDraw(name, QString(), QString(), false);
                AccessoryChange &change =
                    changeOf(share.accessories, name, row.value(QStringLiteral("AccessoryDescription")).toString());
                change.quantity += units;
                change.values = change.values.plus(unit.times(units));
                const double current = multiplyCurrent(unit.c2, units);
                // The speaker circuit is kept in watts, so the option's current is multiplied by
                // the system voltage: 0.05 A at 24 V adds 1.2 W.
                share.circuitDraw = addCurrents(share.circuitDraw, strobeSide ? current : current * voltage);
            }
            for (const SpeakerStrobeRecord &record : records) {
                const QString label = strobeSide ? record.candela : record.wattTap;
                const CurrentDrawValues unit = strobeSide
                    ? catalogue.currentDraw(part, candelaKey(label), QString(), false)
                    : catalogue.currentDraw(part, QString(), wattTapValue(label), false);
                // Records with the same rating fall into one change: 6 and 3 units of one candela,
                // paired with different taps, take 9 off a single rating row.
                AccessoryChange &change =
                    changeOf(share.accessories, ratingRowName(label),
                             strobeSide ? QStringLiteral("Candela Rating") : QStringLiteral("Wattage Tap Rating"));
                change.quantity += record.qty;
                change.values = change.values.plus(unit.times(record.qty));
            }
            return share;
        };
        // The old shares read the accessory rows that rewriteHalf changes or deletes, so they must
        // be complete before either half is written.
        const Share oldStrobe = oldShare(true, strobeId);
        const Share oldSpeakerShare = oldShare(false, speakerId);
        const Share newStrobe = newShare(true);
        const Share newSpeakerShare = newShare(false);

        ProjectWork work(project);
        // Must be read before the first write, as the overload check further down compares the new
        // loads with it.
        const LoadSnapshot before = LoadSnapshot::read(project);
        LoadBook book(project);

        // Adds a share (negative to take it off) to a line and its accessory rows.
        const auto applyShare = [&](int lineId, const Share &share, int moveTo) {
            const Row line = lineRows.line(lineId);
            const qint64 left = line.value(QStringLiteral("Quantity")).toLongLong() + share.quantity;
            lineRows.rewriteLineLoad(
                lineId, moveTo > 0 ? moveTo : line.value(QStringLiteral("CircuitID")).toInt(), left,
                CurrentDrawValues::fromRow(line).plus(share.totals),
                addCurrents(line.value(QStringLiteral("CircuitDraw")).toDouble(), share.circuitDraw));
            for (const auto &[name, change] : share.accessories) {
                const Row row = lineRows.accessory(lineId, name);
                if (row.isEmpty()) {
                    // There is no row to take units from, so a change that adds none is dropped.
                    if (change.quantity <= 0)
                        continue;
                    lineRows.insertAccessory(lineId, name, change.description, {change.quantity, change.values});
                    continue;
                }
                const qint64 units = row.value(QStringLiteral("Quantity")).toLongLong() + change.quantity;
                // A row that loses its last unit goes away: 10 units less 4 keeps the row at 6, 10
                // less 10 deletes it.
                if (units <= 0) {
                    lineRows.deleteAccessory(row.value(QStringLiteral("RowKey")));
                    continue;
                }
                // Units can stay equal while the values differ, so both must be zero before the
                // write is skipped.
                if (change.quantity == 0 && change.values == CurrentDrawValues{})
                    continue;
                lineRows.rewriteAccessoryLoad(row.value(QStringLiteral("RowKey")), units,
                                              CurrentDrawValues::fromRow(row).plus(change.values));
            }
            return left;
        };
        // One half: the edited units leave their line and join the part's line
        // on the new circuit (the same line when the circuit stays, the line
        // itself when all its units move and the circuit holds none, else a
        // new line beside the units that stay). Gives the line they joined.
        const auto rewriteHalf = [&](int lineId, const QString &oldCircuit, const QString &newCircuit, int newCircuitId,
                                     const Share &oldPart, const Share &newPart, int partner) {
            const Row line = lineRows.line(lineId);
            if (line.isEmpty())
                throw DatabaseError(QStringLiteral("Part line %1 does not exist").arg(lineId));
            const double released = oldPart.circuitDraw;
            // Uses the circuit id read before the line may move, so the load comes off the old
            // circuit. When the circuit stays, the same one is first relieved and then loaded
            // again.
            if (released != 0.0)
                book.subtractCircuitDraw(line.value(QStringLiteral("CircuitID")).toInt(), released);
            if (newPart.circuitDraw != 0.0)
                book.addCircuitDraw(newCircuitId, newPart.circuitDraw);
            if (newCircuit == oldCircuit) {
                // Both shares become one net change. Going from 4 units at one candela to 6 at
                // another gives +2 for the line, -4 on the old rating row and +6 on the new one.
                // Applying the shares one after the other could delete an unchanged row and insert
                // it anew.
                Share net = newPart;
                net.quantity -= oldPart.quantity;
                net.totals = newPart.totals.minus(oldPart.totals);
                net.circuitDraw = subtractCurrents(newPart.circuitDraw, oldPart.circuitDraw);
                for (const auto &[name, change] : oldPart.accessories) {
                    AccessoryChange &merged = changeOf(net.accessories, name, change.description);
                    merged.quantity -= change.quantity;
                    merged.values = merged.values.minus(change.values);
                }
                applyShare(lineId, net, 0);
                return lineId;
            }
            const Row target = lineRows.otherLineOf(newCircuitId, part, lineId);
            // With 10 units on the line and 4 in the records, 6 stay behind, so the line itself
            // cannot move and the edited units need another one.
            const qint64 staying = line.value(QStringLiteral("Quantity")).toLongLong() - oldPart.quantity;
            if (target.isEmpty() && staying <= 0) {
                // The line is emptied of the old share first and then refilled on the new circuit.
                // It keeps its id, and its count of 0 in between is ignored.
                applyShare(lineId, oldPart.negated(), 0);
                applyShare(lineId, newPart, newCircuitId);
                return lineId;
            }
            int joined = 0;
            if (!target.isEmpty()) {
                joined = target.value(QStringLiteral("PartID")).toInt();
            } else {
                joined = lineRows.insertEmptyLine(newCircuitId, part, line.value(QStringLiteral("PartDescription")),
                                                  line.value(QStringLiteral("VType")), partner);
            }
            // A line with no units left is deleted together with its remaining accessory rows, the
            // rows first so that none is left without its line.
            if (applyShare(lineId, oldPart.negated(), 0) <= 0) {
                lineRows.deleteAccessories(lineId);
                lineRows.deleteLine(lineId);
            }
            applyShare(joined, newPart, 0);
            return joined;
        };

        // The strobe half may end on another line, so the speaker half gets strobeLine as its
        // partner rather than the old strobeId.
        const int strobeLine = rewriteHalf(strobeId, oldNac, newNac, newNacId, oldStrobe, newStrobe, speakerId);
        const int speakerLine =
            rewriteHalf(speakerId, oldSpeaker, newSpeaker, newSpeakerId, oldSpeakerShare, newSpeakerShare, strobeLine);

        // Checked once both halves are written, so that the loads read include the whole edit.
        if (const auto over = LoadSnapshot::read(project).firstOverloaded(before, newNacId)) {
            if (!over->circuit)
                return EditOutcome::refused(EditCommit::powerSourceMessage());
            const bool nacSide = over->id == newNacId;
            const bool speakerSide = over->id == newSpeakerId;
            // An overloaded NAC has its own message only when the edit left the strobe there, and
            // a speaker circuit only when the edit moved to it; the remaining cases get the
            // general circuit message.
            if (nacSide && newNac == oldNac)
                return EditOutcome::refused(EditCommit::nacMessage());
            if (speakerSide && newSpeaker != oldSpeaker)
                return EditOutcome::refused(EditCommit::speakerCircuitMessage());
            return EditOutcome::refused(EditCommit::circuitMessage());
        }

        // The bill of materials changes once for both halves: by the difference.
        BomLines bom(project);
        const qint64 units = qint64(quantity) - paired;
        const CurrentDrawValues delta = newTotals.minus(oldValues);
        // An unchanged quantity takes the second branch with 0 units, which still passes on a
        // difference in values. delta is new minus old in both calls.
        if (units > 0)
            bom.addToBom(part, static_cast<qint32>(units), QString(), delta);
        else
            bom.removeFromBom(part, static_cast<qint32>(-units), delta);
        // Nets the options before touching the bill of materials: 4 before and 6 after give +2.
        // The strobe shares alone are read, since the new shares of both halves list the same
        // options and counting both would double them.
        AccessoryChanges options;
        for (const auto &[name, change] : newStrobe.accessories)
            if (!name.startsWith(QLatin1Char('@'))) {
                AccessoryChange &option = changeOf(options, name, change.description);
                option.quantity += change.quantity;
                option.values = option.values.plus(change.values);
            }
        for (const auto &[name, change] : oldStrobe.accessories)
            if (!name.startsWith(QLatin1Char('@'))) {
                AccessoryChange &option = changeOf(options, name, change.description);
                option.quantity -= change.quantity;
                option.values = option.values.minus(change.values);
            }
        for (const auto &[name, change] : options) {
            if (change.quantity > 0)
                bom.addToBom(name, static_cast<qint32>(change.quantity), change.description, change.values);
            else if (change.quantity < 0 || !(change.values == CurrentDrawValues{}))
                bom.removeFromBom(name, static_cast<qint32>(-change.quantity), change.values);
        }

        // The pairing records: rebuilt from the two splits unless nothing about the pairs changed.
        const auto labelUnits = [&](bool candela) {
            std::map<QString, qint32> byLabel;
            for (const SpeakerStrobeRecord &record : records)
                byLabel[candela ? record.candela : record.wattTap] += record.qty;
            return byLabel;
        };
        const auto splitUnits = [](const std::vector<RatingRow> &rows) {
            std::map<QString, qint32> byLabel;
            // A row without units would add an entry of 0 and make the map differ from the one
            // built from the records.
            for (const RatingRow &row : rows)
                if (row.quantity > 0)
                    byLabel[row.label] += row.quantity;
            return byLabel;
        };
        // Compares the units per rating, not which candela goes with which tap. With equal sums,
        // circuits and lines the present pairs stay, even where matchRatings would group them
        // differently.
        const bool samePairs = newNac == oldNac && newSpeaker == oldSpeaker && strobeLine == strobeId
            && speakerLine == speakerId && labelUnits(true) == splitUnits(edited.candelas)
            && labelUnits(false) == splitUnits(edited.wattTaps);
        // The options the edited units now carry, shared among their records.
        std::map<QString, qint32> carriedNow = carried;
        if (optionsKnown) {
            carriedNow.clear();
            for (const OptionRow &option : edited.options)
                if (option.included && option.quantity > 0)
                    carriedNow[option.partNumber] += option.quantity;
        }
        // No refusal follows the overload check, so the project's pairing records are not changed
        // by an edit that is turned down.
        PairingCollection &entries = project.speakerStrobeEntries();
        if (!samePairs) {
            for (const SpeakerStrobeRecord &record : records)
                if (entries.contains(record.keyId))
                    entries.remove(record.keyId);
            // keys and recordUnits grow together, so shares[i] belongs to keys[i]. The options are
            // shared out after the loop because that needs the units of all the new records.
            std::vector<QString> keys;
            std::vector<qint32> recordUnits;
            for (const RatingPair &pair : matchRatings(edited.candelas, edited.wattTaps)) {
                keys.push_back(project
                                   .addSpeakerStrobeRecord({QString(), pair.quantity, part, newNac, pair.candela,
                                                            newSpeaker, pair.wattTap, strobeLine, speakerLine})
                                   .keyId);
                recordUnits.push_back(pair.quantity);
            }
            const auto shares = PairingGroupOptions::share(carriedNow, recordUnits);
            for (size_t i = 0; i < keys.size(); ++i)
                entries.setOptions(keys[i], shares[i], optionsKnown);
        } else if (optionsKnown && carriedNow != carried) {
            std::vector<qint32> recordUnits;
            for (const SpeakerStrobeRecord &record : records)
                recordUnits.push_back(record.qty);
            const auto shares = PairingGroupOptions::share(carriedNow, recordUnits);
            for (size_t i = 0; i < records.records().size(); ++i)
                entries.setOptions(records.records()[i].keyId, shares[i], true);
        }
        // Every refusal above returns before this call; the empty result after it stands for
        // success.
        EditCommit::commitWork(project, work);
        return std::nullopt;
    });
}

} // namespace bvst
