/*
 * Takes the units of a set of pairing records off one line and returns which option units each
 * record gave up. Option rows are first read into memory with a count of what they can still give,
 * and the records then draw on that plan one by one while their loads leave the circuit. After
 * that the path splits: when the records cover the whole line, its rows are deleted; otherwise
 * rating rows, option rows and the line itself are reduced in turn. The running total of released
 * load ties the two stages together, since it later corrects the draw stored on the line.
 */
#include "model/SpeakerStrobeHalf.h"

#include "model/AlarmCurrentExemption.h"
#include "model/CatalogueLookup.h"
#include "model/Circuits.h"
#include "model/CurrentArithmetic.h"
#include "model/LoadBook.h"
#include "model/PairedDraws.h"
#include "model/PairingGroupOptions.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/RatingLabels.h"
#include "model/SecondCircuitList.h"
#include "model/ownership/Ownership.h"
#include "platform/Database.h"

#include <algorithm>
#include <stdexcept>

namespace bvst {

namespace {

// One unit's share of a row's totals, as the add wrote them (unit × quantity).
CurrentDrawValues unitOf(const CurrentDrawValues &totals, qint32 quantity)
{
    // A row with zero or negative quantity gives a unit draw of 0 instead of dividing by it.
    const auto share = [quantity](double total) { return quantity > 0 ? total / quantity : 0.0; };
    return {share(totals.c1), share(totals.c2), share(totals.c3), share(totals.c4), share(totals.speaker)};
}

// The bound values follow the order of the placeholders: quantity, the five draws, then the id.
// Table and key names are put into the text because SQL identifiers cannot be bound.
void writeRow(Database &db, const char *table, const char *key, const QVariant &id, qint64 quantity,
              const CurrentDrawValues &v)
{
    db.exec(QStringLiteral("UPDATE %1 SET Quantity = ?, C1 = ?, C2 = ?, C3 = ?, C4 = ?, Speaker = ? WHERE %2 = ?")
                .arg(QLatin1String(table), QLatin1String(key)),
            QVariantList{quantity} + v.columnValues() + QVariantList{id});
}

// Working copy of one option row. The row keeps its values as read, so later steps subtract from
// the original totals while left and taken change in memory.
struct OptionRow {
    Row row;
    qint32 quantity = 0;
    CurrentDrawValues unit;
    qint32 left = 0; // units it may still give up
    qint32 taken = 0;
};

} // namespace

// Both explicit throws come before the first write here, so a refused removal has changed nothing
// in this function.
std::vector<SpeakerStrobeHalf::OptionUnits> SpeakerStrobeHalf::removeUnits(
    int partId, bool strobeSide, const std::vector<SpeakerStrobeRecord> &going)
{
    // Where the records do not know their options, the lines may tell those
    // of the records that go together.
    const std::vector<SpeakerStrobeRecord> records = PairingGroupOptions(project_).told(going).value_or(going);
    std::vector<OptionUnits> taken;
    Database &db = project_.database();
    const Row line = db.firstRow(QStringLiteral("SELECT * FROM Parts WHERE PartID = ?"), {partId});
    // A line of another part number is not the records' partner.
    if (line.isEmpty() || records.empty()
        || line.value(QStringLiteral("PartNumber")).toString() != records.front().partNumber)
        return taken;
    const CatalogueLookup *catalogue = project_.catalogue();
    if (!catalogue)
        throw std::logic_error("The configuration has no catalogue to look draws up in");
    const QString partNumber = line.value(QStringLiteral("PartNumber")).toString();
    const int circuitId = line.value(QStringLiteral("CircuitID")).toInt();
    const qint32 quantity = line.value(QStringLiteral("Quantity")).toInt();
    const double voltage = project_.state().systemVoltage;
    // This only decides whether loads are subtracted from the circuit. Released load is still
    // added up for an exempt line, and second-circuit draws are still given back.
    const bool books = !alarmcurrent::isExempt(line.value(QStringLiteral("VType")).toString(),
                                               Circuits(project_).circuitName(circuitId));
    qint64 units = 0;
    bool optionsKnown = true;
    for (const SpeakerStrobeRecord &record : records) {
        units += record.qty;
        optionsKnown = optionsKnown && record.optionsKnown;
    }
    // With a quantity of 5, records of 3 and 2 units take the whole line. A sum above the quantity
    // counts as whole too, so the partial path always keeps at least one unit.
    const bool whole = units >= quantity;
    // Each record takes the options its units carry; when that is not known,
    // only the whole line can go (with all of them).
    if (!optionsKnown && !whole)
        throw OwnershipUnclear(Ownership(project_).unclearOptionsMessage(Ownership(project_).lineName(partId)));

    std::vector<OptionRow> options;
    // SELECT * leaves out SQLite's implicit rowid, so it is asked for by name; the later updates
    // and deletes address the row by it.
    for (const Row &row : db.rows(QStringLiteral("SELECT rowid AS RowKey, * FROM Accessory WHERE PartID = ? "
                                                 "ORDER BY rowid"),
                                  {partId})) {
        // Names starting with '@' stay out of the option plan and are not reported as taken. A
        // whole removal still deletes them with the line's other rows.
        if (row.value(QStringLiteral("Accessory")).toString().startsWith(QLatin1Char('@')))
            continue;
        OptionRow option{row, row.value(QStringLiteral("Quantity")).toInt(), {}, 0, 0};
        option.unit = unitOf(CurrentDrawValues::fromRow(row), option.quantity);
        option.left = std::max(option.quantity, 0);
        options.push_back(option);
    }

    // Each record's load as its add booked it: its own draw and its options' share.
    LoadBook book(project_);
    CurrentDrawValues valuesGone;
    double released = 0.0;
    for (const SpeakerStrobeRecord &record : records) {
        const CurrentDrawValues own = speakerStrobeDraw(*catalogue, record, 1);
        valuesGone = valuesGone.plus(own);
        // The strobe side counts amperes, the speaker side watts: a tap value of 0.5 with 4 units
        // gives 2.
        double load = strobeSide ? own.c2 : multiplyCurrent(wattTapValue(record.wattTap).toDouble(), record.qty);
        for (OptionRow &option : options) {
            const QString name = option.row.value(QStringLiteral("Accessory")).toString();
            // Unknown options get this far only when the whole line goes. Such a record takes
            // everything still left, so the records after it find nothing in that row.
            const qint32 carried = record.optionsKnown ? record.optionQuantity(name) : option.left;
            // A record carrying 3 units of a row with 2 left takes 2, so no row gives up more than
            // it holds.
            const qint32 share = std::min(carried, option.left);
            if (share <= 0)
                continue;
            option.left -= share;
            option.taken += share;
            const double current = multiplyCurrent(option.unit.c2, share);
            // Option current becomes watts on the speaker side: 2 units of 0.5 A at 24 V add 24.
            load = addCurrents(load, strobeSide ? current : current * voltage);
            taken.push_back({record.keyId, name, share});
        }
        if (books && load != 0.0)
            book.subtractCircuitDraw(circuitId, load);
        released = addCurrents(released, load);
    }
    const double circuitDraw = line.value(QStringLiteral("CircuitDraw")).toDouble();

    if (whole) {
        // Option units no record accounts for go with the line as well.
        for (OptionRow &option : options)
            if (option.left > 0) {
                // These units are reported under the last record's key. Their load is not added to
                // the released total, so it leaves as part of the rest below.
                taken.push_back(
                    {records.back().keyId, option.row.value(QStringLiteral("Accessory")).toString(), option.left});
                option.taken += option.left;
                option.left = 0;
            }
        // What the line booked beyond its records' units (none when the
        // records account for every unit) leaves with it.
        const double rest = subtractCurrents(circuitDraw, released);
        // With a stored draw of 1.2 and 1.0 released by the records, 0.2 is subtracted here.
        if (books && rest != 0.0)
            book.subtractCircuitDraw(circuitId, rest);
        // This must run before the deletes below, because the ids and draws are read from the rows
        // about to go.
        for (const Row &row : db.rows(QStringLiteral("SELECT SecondCircuitID, SecondCircuitDraw FROM Accessory WHERE "
                                                     "PartID = ? AND SecondCircuitID <> ''"),
                                      {partId}))
            book.releaseSecondCircuitDraw(row.value(QStringLiteral("SecondCircuitID")).toString(),
                                          row.value(QStringLiteral("SecondCircuitDraw")).toString());
        if (!line.value(QStringLiteral("SecondCircuitID")).toString().isEmpty())
            book.releaseSecondCircuitDraw(line.value(QStringLiteral("SecondCircuitID")).toString(),
                                          line.value(QStringLiteral("SecondCircuitDraw")).toString());
        db.exec(QStringLiteral("DELETE FROM Accessory WHERE PartID = ?"), {partId});
        db.exec(QStringLiteral("DELETE FROM Parts WHERE PartID = ?"), {partId});
        return taken;
    }

    // Rating rows: each record's rating loses its units, at the draw the add gave that rating.
    for (const SpeakerStrobeRecord &record : records) {
        const QString label = strobeSide ? record.candela : record.wattTap;
        // The row is read afresh for each record, so records sharing a rating build on each other:
        // 5 units less 2 leaves 3, and a further 3 deletes the row.
        const Row rating = db.firstRow(QStringLiteral("SELECT rowid AS RowKey, * FROM Accessory WHERE PartID = ? AND "
                                                      "Accessory = ? ORDER BY rowid LIMIT 1"),
                                       {partId, ratingRowName(label)});
        if (rating.isEmpty())
            continue;
        const QVariant key = rating.value(QStringLiteral("RowKey"));
        const qint64 kept = rating.value(QStringLiteral("Quantity")).toLongLong() - record.qty;
        if (kept <= 0) {
            db.exec(QStringLiteral("DELETE FROM Accessory WHERE rowid = ?"), {key});
            continue;
        }
        // The unit draw comes from the catalogue, keyed by candela or by watt tap, not from
        // dividing the row's totals as for options.
        const CurrentDrawValues unit = strobeSide
            ? catalogue->currentDraw(partNumber, candelaKey(label), QString(), false)
            : catalogue->currentDraw(partNumber, QString(), wattTapValue(label), false);
        writeRow(db, "Accessory", "rowid", key, kept, CurrentDrawValues::fromRow(rating).minus(unit.times(record.qty)));
    }

    // Option rows: the units taken, with their values and their second-circuit draws.
    for (const OptionRow &option : options) {
        // Rows that gave nothing are left unwritten, second-circuit draws included.
        if (option.taken == 0)
            continue;
        const QVariant key = option.row.value(QStringLiteral("RowKey"));
        const QString ids = option.row.value(QStringLiteral("SecondCircuitID")).toString();
        const QString draws = option.row.value(QStringLiteral("SecondCircuitDraw")).toString();
        const qint32 kept = option.quantity - option.taken;
        if (kept <= 0) {
            // A row that disappears gives back its full second-circuit draw; one that stays goes
            // through the reduction below.
            if (!ids.isEmpty())
                book.releaseSecondCircuitDraw(ids, draws);
            db.exec(QStringLiteral("DELETE FROM Accessory WHERE rowid = ?"), {key});
            continue;
        }
        writeRow(db, "Accessory", "rowid", key, kept,
                 CurrentDrawValues::fromRow(option.row).minus(option.unit.times(option.taken)));
        if (!ids.isEmpty()) {
            const QString name = option.row.value(QStringLiteral("Accessory")).toString();
            // The first argument is the draw of the units that remain, not of those taken: 0.5
            // each with 2 kept passes 1.0. The returned list replaces the stored ids and draws.
            const SecondCircuitList left = book.reduceSecondCircuitDraw(
                multiplyCurrent(catalogue->currentDraw(name, QString(), QString(), true).c2, kept), ids, draws);
            db.exec(QStringLiteral("UPDATE Accessory SET SecondCircuitID = ?, SecondCircuitDraw = ? WHERE rowid = ?"),
                    {left.idText(), left.drawText(), key});
        }
    }

    const qint32 kept = static_cast<qint32>(quantity - units);
    QString ids = line.value(QStringLiteral("SecondCircuitID")).toString();
    QString draws = line.value(QStringLiteral("SecondCircuitDraw")).toString();
    if (!ids.isEmpty()) {
        const SecondCircuitList left = book.reduceSecondCircuitDraw(
            multiplyCurrent(catalogue->currentDraw(partNumber, QString(), QString(), true).c2, kept), ids, draws);
        ids = left.idText();
        draws = left.drawText();
    }
    // Only the records' own draws come off the line's values; the options' values were taken off
    // their own rows above.
    writeRow(db, "Parts", "PartID", partId, kept, CurrentDrawValues::fromRow(line).minus(valuesGone));
    // The released total includes the options' share, so the stored circuit draw falls by more
    // than the records' own load when options went along.
    db.exec(
        QStringLiteral("UPDATE Parts SET CircuitDraw = ?, SecondCircuitID = ?, SecondCircuitDraw = ? WHERE PartID = ?"),
        {subtractCurrents(circuitDraw, released), ids, draws, partId});
    return taken;
}

} // namespace bvst
