/*
 * Writes an edited part line back to the project in one unit of work, or refuses with a message.
 * commit() first works out the line's new values, load and SLC addresses, then releases what the
 * old line booked, books the new load and compares the result with the loads from before. Only
 * after that does it write the counters, the line, the bill of materials and the accessory rows,
 * and commitWork() ends the unit. runUnit() wraps all of it and turns exceptions into refusals
 * too. Second-circuit draws are kept as paired text lists, which resized() adapts to a new total.
 */
#include "edit/EditCommit.h"

#include "model/AlarmCurrentExemption.h"
#include "model/BomLines.h"
#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"
#include "model/LoadBook.h"
#include "model/LoadSnapshot.h"
#include "model/PartLineRows.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "model/SlcAddressCheck.h"
#include "model/SlcCounters.h"
#include "model/ownership/Ownership.h"
#include "platform/Database.h"
#include "rules/RuleContext.h"

namespace bvst {

namespace {

bool isLoop(const QString &circuit) { return SlcCounters::countsAddresses(circuit); }

double totalOf(const SecondCircuitList &list)
{
    double total = 0.0;
    for (const SecondCircuitList::Pair &pair : list.pairs)
        total = addCurrents(total, pair.draw);
    return total;
}

// The lists as stored, unless the new total differs from what they hold.
std::pair<QString, QString> resizedText(const QString &ids, const QString &draws, double newTotal)
{
    const SecondCircuitList list = SecondCircuitList::parse(ids, draws);
    // Totals are compared in MicroUnits, so that a difference too small for that unit does not
    // rewrite the stored text. An empty list stays empty: a line without a second circuit does not
    // gain one by growing.
    if (list.pairs.empty() || MicroUnits::from(totalOf(list)) == MicroUnits::from(newTotal))
        return {ids, draws};
    const SecondCircuitList resized = EditCommit::resized(list, newTotal);
    return {resized.idText(), resized.drawText()};
}

void bookSecondCircuit(LoadBook &book, const QString &ids, const QString &draws)
{
    for (const SecondCircuitList::Pair &pair : SecondCircuitList::parse(ids, draws).pairs)
        book.addCircuitDraw(pair.circuitId, pair.draw);
}

// `ids` and `draws` are both input and result: each further pair is merged into the text left by
// the one before.
void mergeLists(QString &ids, QString &draws, const QString &moreIds, const QString &moreDraws)
{
    for (const SecondCircuitList::Pair &pair : SecondCircuitList::parse(moreIds, moreDraws).pairs)
        SecondCircuitList::merge(ids, draws, pair.circuitId, pair.draw);
}

} // namespace

// Also the answer when the new circuit's name has no id, and for overloads that none of the more
// specific messages covers.
QString EditCommit::circuitMessage()
{
    return QStringLiteral("Cannot edit part. Current draw will exceed the maximum allowed for the selected circuit. "
                          "Select another circuit or reduce the number of devices.");
}

QString EditCommit::powerSourceMessage()
{
    return QStringLiteral("Cannot edit part. Current draw will exceed the maximum allowed for the selected "
                          "powersource. Select another powersource or reduce the number of devices.");
}

QString EditCommit::nacMessage()
{
    return QStringLiteral("Cannot edit part. Current draw will exceed the maximum allowed for the selected NAC "
                          "Circuit. Select another NAC Circuit or reduce the number of devices.");
}

QString EditCommit::speakerCircuitMessage()
{
    return QStringLiteral("Cannot edit part. Current draw will exceed the maximum allowed for the selected Speaker "
                          "Circuit. Select another Speaker Circuit or reduce the number of devices.");
}

SecondCircuitList EditCommit::resized(const SecondCircuitList &list, double newTotal)
{
    SecondCircuitList kept;
    if (list.pairs.empty() || newTotal <= 0.0)
        return kept;
    const double total = totalOf(list);
    if (newTotal > total) {
        kept = list;
        SecondCircuitList::Pair &last = kept.pairs.back();
        last.draw = addCurrents(last.draw, subtractCurrents(newTotal, total));
        return kept;
    }
    if (list.pairs.size() == 1) {
        kept.pairs.push_back({list.pairs.front().circuitId, newTotal});
        return kept;
    }
    double remainder = newTotal;
    for (const SecondCircuitList::Pair &pair : list.pairs) {
        if (remainder <= 0.0)
            break;
        // A pair never takes more than it held before, so the shares add up to the new total,
        // which is not above the old one here.
        const double share = remainder >= pair.draw ? pair.draw : remainder;
        kept.pairs.push_back({pair.circuitId, share});
        remainder = subtractCurrents(remainder, share);
    }
    return kept;
}

// An empty result from the body means success; a returned outcome is the refusal to pass on.
// Exceptions from the database and the standard library end as refusals carrying their text, so
// callers need not catch those themselves.
EditOutcome EditCommit::runUnit(const std::function<std::optional<EditOutcome>()> &body)
{
    try {
        if (std::optional<EditOutcome> refusal = body())
            return *refusal;
    } catch (const DatabaseError &error) {
        return EditOutcome::refused(error.message());
    } catch (const std::exception &error) {
        return EditOutcome::refused(QString::fromStdString(error.what()));
    }
    EditOutcome outcome;
    outcome.kind = EditOutcome::Kind::Committed;
    return outcome;
}

// The change flag is set last, so a commit that throws leaves it as it was. The requery and the
// notification run while the unit is still open, and an exception from either keeps work.commit()
// from being reached.
void EditCommit::commitWork(Project &project, ProjectWork &work)
{
    project.requery();
    project.notifyBomChanged();
    work.commit();
    project.state().configurationChanged = true;
}

// The project must have a catalogue, as it is dereferenced at once. `quantity` is the new unit
// count of the whole line, not a difference. The body below runs inside runUnit(), so its captured
// references stay valid, and each refusal leaves it before commitWork().
EditOutcome EditCommit::commit(const EditRequest &request, qint32 quantity) const
{
    Project &project = context_.project();
    const CatalogueLookup &catalogue = *project.catalogue();
    const EditState &edited = request.edited;
    const QString &part = edited.partNumber;
    const QString &category = edited.categoryCode;
    const int partId = request.snapshot.line().partId;
    const bool speaker = category::isSpeaker(category);
    const bool strobe = category::isStrobe(category);
    const QString oldCircuit = request.snapshot.circuitName();
    const QString newCircuit = speaker ? edited.speakerCircuit : edited.circuit;
    const bool moved = newCircuit != oldCircuit;
    const qint16 voltage = project.state().systemVoltage;

    return EditCommit::runUnit([&]() -> std::optional<EditOutcome> {
        const int newCircuitId = project.circuitNames().key(newCircuit);
        if (newCircuitId < 0)
            return EditOutcome::refused(circuitMessage());

        // What the edited line is: its five values, its load on the circuit and its accessory rows.
        CurrentDrawValues totals;
        // `totals` are the values of the part alone, and `ownLoad` is the share of them that
        // counts on the circuit. The options' load is added later into `circuitDraw`, while their
        // own values stay with their accessory entries.
        double ownLoad = 0.0;
        std::vector<AccessoryEntry> entries;
        for (const OptionRow &option : edited.options)
            if (option.included && option.quantity > 0)
                entries.push_back({option.partNumber, option.description, option.quantity,
                                   catalogue.currentDraw(option.partNumber, QString(), QString(), false)});
        if (speaker || strobe) {
            // For speakers and strobes the totals come from the wattage taps or candelas, not from
            // `quantity`, and each rating becomes an entry beside the options.
            const EditSplit split = speaker ? EditSplit::wattTaps(catalogue, part, edited.wattTaps)
                                            : EditSplit::candelas(catalogue, part, edited.candelas);
            totals = split.totals;
            ownLoad = split.circuitDraw;
            for (const SplitEntry &entry : split.entries)
                entries.push_back({entry.name,
                                   speaker ? QStringLiteral("Wattage Tap Rating") : QStringLiteral("Candela Rating"),
                                   entry.quantity, entry.unit});
        } else {
            totals = catalogue.currentDraw(part, QString(), QString(), false).times(quantity);
            // A part on "Accessories" brings only its options' draw, as when it was added.
            if (newCircuit != QLatin1String("Accessories"))
                ownLoad = category::isDoorHolder(category) ? totals.c1 : totals.c2;
        }
        const double circuitDraw = addCurrents(ownLoad, optionLoad(catalogue, edited.options, speaker, voltage));

        // SLC addresses of an addressable line, asked before anything is written.
        PartLineRows rows(project);
        const Row line = rows.line(partId);
        if (line.isEmpty())
            return EditOutcome::refused(QStringLiteral("The line of %1 is no longer in the configuration.").arg(part));
        const std::vector<Row> oldRows = rows.accessories(partId);
        const bool addressable = category::isAddressable(category);
        const SlcAddresses stored{qRound(line.value(QStringLiteral("Device")).toDouble()),
                                  qRound(line.value(QStringLiteral("Module")).toDouble())};
        // A line that is not addressable carries its stored numbers through unchanged. An
        // addressable one starts from zero and is counted only on a loop, so moving it off a loop
        // clears its addresses.
        SlcAddresses points{stored};
        if (addressable) {
            points = {};
            if (isLoop(newCircuit)) {
                // The part passes its stored addresses along only if it already sat on a loop;
                // options start without any.
                std::vector<SlcAddressCheck::PointSource> sources{
                    {catalogue.partNode(part), quantity, isLoop(oldCircuit) ? stored : SlcAddresses{}}};
                for (const OptionRow &option : edited.options)
                    if (option.included && option.quantity > 0)
                        sources.push_back({catalogue.partNode(option.partNumber), option.quantity, {}});
                points = SlcAddressCheck(project).countAddresses(sources);
            }
        }

        ProjectWork work(project);
        // Taken while the old line is still booked, so that the overload check compares with the
        // state before the edit. Read after the release, it would lack the line's old draw.
        const LoadSnapshot before = LoadSnapshot::read(project);
        LoadBook book(project);

        // Release what the line booked.
        const double oldDraw = line.value(QStringLiteral("CircuitDraw")).toDouble();
        const int oldCircuitId = line.value(QStringLiteral("CircuitID")).toInt();
        // The exemption is tested here with the old circuit and further down with the new one. A
        // line moving from an exempt circuit to one that is not thus releases nothing but books
        // its full draw, and the reverse move only releases.
        if (!alarmcurrent::isExempt(category, oldCircuit) && oldDraw != 0.0)
            book.subtractCircuitDraw(oldCircuitId, oldDraw);
        book.releaseSecondCircuitDraw(line.value(QStringLiteral("SecondCircuitID")).toString(),
                                      line.value(QStringLiteral("SecondCircuitDraw")).toString());
        // All old accessory rows are released, including those the edit drops. Only entries that
        // remain are booked again, so a dropped option's second-circuit draw stays released.
        for (const Row &row : oldRows)
            book.releaseSecondCircuitDraw(row.value(QStringLiteral("SecondCircuitID")).toString(),
                                          row.value(QStringLiteral("SecondCircuitDraw")).toString());

        // Book what the edited line books.
        const auto [lineIds, lineDraws] =
            resizedText(line.value(QStringLiteral("SecondCircuitID")).toString(),
                        line.value(QStringLiteral("SecondCircuitDraw")).toString(),
                        multiplyCurrent(catalogue.currentDraw(part, QString(), QString(), true).c2, quantity));
        // Both vectors run parallel to `entries` by index. The pointers lead into `oldRows`, which
        // must therefore stay untouched until the last loop is done. An entry without an old row
        // keeps an empty pair of texts and books nothing on a second circuit.
        std::vector<std::pair<QString, QString>> entrySecond(entries.size());
        std::vector<const Row *> entryOld(entries.size(), nullptr);
        for (size_t i = 0; i < entries.size(); ++i) {
            for (const Row &row : oldRows)
                if (row.value(QStringLiteral("Accessory")).toString() == entries[i].name) {
                    entryOld[i] = &row;
                    break;
                }
            if (entryOld[i] && !entries[i].name.startsWith(QLatin1Char('@')))
                entrySecond[i] =
                    resizedText(entryOld[i]->value(QStringLiteral("SecondCircuitID")).toString(),
                                entryOld[i]->value(QStringLiteral("SecondCircuitDraw")).toString(),
                                multiplyCurrent(catalogue.currentDraw(entries[i].name, QString(), QString(), true).c2,
                                                entries[i].quantity));
        }
        if (!alarmcurrent::isExempt(category, newCircuit) && circuitDraw != 0.0)
            book.addCircuitDraw(newCircuitId, circuitDraw);
        bookSecondCircuit(book, lineIds, lineDraws);
        for (const auto &[ids, draws] : entrySecond)
            bookSecondCircuit(book, ids, draws);

        // Read after both the release and the new bookings, so the line is not counted twice. A
        // refusal from here on leaves bookings behind in a unit that commitWork() never ends.
        if (const auto over = LoadSnapshot::read(project).firstOverloaded(before, newCircuitId)) {
            if (!over->circuit)
                return EditOutcome::refused(powerSourceMessage());
            // The NAC text is for a strobe that stays on its circuit, the speaker text for a
            // speaker that moves to another. An overload on a different circuit gets the general
            // text.
            if (over->id == newCircuitId && !moved && strobe)
                return EditOutcome::refused(nacMessage());
            if (over->id == newCircuitId && moved && speaker)
                return EditOutcome::refused(speakerCircuitMessage());
            return EditOutcome::refused(circuitMessage());
        }

        // The loop that receives the line's addresses checks them; the counters follow.
        if (addressable) {
            // The check comes before the counters change and is given the line's id along with its
            // new addresses. On an unchanged loop the old numbers are then taken off and the new
            // ones put on: 4 devices edited to 6 leave the counter 2 higher.
            if (isLoop(newCircuit))
                if (const QString refusal = SlcAddressCheck(project).editRefusal(newCircuit, points, partId);
                    !refusal.isEmpty())
                    return EditOutcome::refused(refusal);
            if (isLoop(oldCircuit))
                project.slcCounters().subtract(oldCircuit, stored.devices, stored.modules);
            if (isLoop(newCircuit))
                project.slcCounters().add(newCircuit, points.devices, points.modules);
        }

        // The line: rewritten, moved, or merged into the part's line on the new circuit.
        int owner = partId;
        // Only a move can merge: if the new circuit already has another line of the same part,
        // that line becomes the owner and takes everything over.
        if (moved) {
            const Row target = rows.otherLineOf(newCircuitId, part, partId);
            if (!target.isEmpty())
                owner = target.value(QStringLiteral("PartID")).toInt();
        }
        const bool merged = owner != partId;
        if (merged) {
            const Row target = rows.line(owner);
            QString ids = target.value(QStringLiteral("SecondCircuitID")).toString();
            QString draws = target.value(QStringLiteral("SecondCircuitDraw")).toString();
            mergeLists(ids, draws, lineIds, lineDraws);
            // Values are added to what the owner holds: 3 units there and 5 edited ones make 8.
            // For a line that is not merged the new values replace the old ones instead.
            rows.rewriteLine(owner, newCircuitId,
                             {target.value(QStringLiteral("Quantity")).toLongLong() + quantity,
                              CurrentDrawValues::fromRow(target).plus(totals),
                              addCurrents(target.value(QStringLiteral("CircuitDraw")).toDouble(), circuitDraw),
                              target.value(QStringLiteral("Device")).toDouble() + points.devices,
                              target.value(QStringLiteral("Module")).toDouble() + points.modules, ids, draws});
            rows.deleteLine(partId);
            // `target` was read before the rewrite, so its quantity is still the owner's count
            // without the joined units.
            Ownership(project).joinLine(partId, owner, target.value(QStringLiteral("Quantity")).toInt(), quantity);
        } else {
            rows.rewriteLine(
                partId, newCircuitId,
                {quantity, totals, circuitDraw, double(points.devices), double(points.modules), lineIds, lineDraws});
        }

        // The part's bill-of-materials line takes the differences.
        BomLines bom(project);
        const qint32 oldQuantity = line.value(QStringLiteral("Quantity")).toInt();
        // Measured against the edited line's own old row, not the owner's, so a merge does not
        // count the owner's units again.
        const CurrentDrawValues partDelta = totals.minus(CurrentDrawValues::fromRow(line));
        // The delta keeps its sign in both calls: going from 8 units to 5 removes 3 with a delta
        // that is normally negative. An unchanged quantity takes the second branch with zero
        // units, which still passes on a changed draw, for instance after another candela choice.
        if (quantity > oldQuantity)
            bom.addToBom(part, quantity - oldQuantity, QString(), partDelta);
        else
            bom.removeFromBom(part, oldQuantity - quantity, partDelta);

        // The accessory and rating rows, and the options' bill-of-materials lines.
        for (size_t i = 0; i < entries.size(); ++i) {
            const AccessoryEntry &entry = entries[i];
            const Row *old = entryOld[i];
            const CurrentDrawValues values = entry.unit.times(entry.quantity);
            const auto &[ids, draws] = entrySecond[i];
            // Three cases: a line that stays its own rewrites its old row in place; a merged line
            // adds to the owner's row of the same name; otherwise a new row is inserted under the
            // owner.
            if (!merged && old) {
                rows.rewriteAccessory(old->value(QStringLiteral("RowKey")), {entry.quantity, values, ids, draws});
            } else {
                const Row target = merged ? rows.accessory(owner, entry.name) : Row();
                if (!target.isEmpty()) {
                    QString targetIds = target.value(QStringLiteral("SecondCircuitID")).toString();
                    QString targetDraws = target.value(QStringLiteral("SecondCircuitDraw")).toString();
                    mergeLists(targetIds, targetDraws, ids, draws);
                    rows.rewriteAccessory(target.value(QStringLiteral("RowKey")),
                                          {target.value(QStringLiteral("Quantity")).toLongLong() + entry.quantity,
                                           CurrentDrawValues::fromRow(target).plus(values), targetIds, targetDraws});
                } else {
                    rows.insertAccessory(owner, entry.name, entry.description, {entry.quantity, values, ids, draws});
                }
                // Reached with an old row only after a merge, when its content has already gone to
                // the owner.
                if (old)
                    rows.deleteAccessory(old->value(QStringLiteral("RowKey")));
            }
            // Entries whose name starts with '@' have an accessory row but no bill-of-materials
            // line, so they stop here.
            if (entry.name.startsWith(QLatin1Char('@')))
                continue;
            const qint32 oldUnits = old ? old->value(QStringLiteral("Quantity")).toInt() : 0;
            const CurrentDrawValues delta = old ? values.minus(CurrentDrawValues::fromRow(*old)) : values;
            if (entry.quantity > oldUnits)
                bom.addToBom(entry.name, entry.quantity - oldUnits, entry.description, delta);
            else
                bom.removeFromBom(entry.name, oldUnits - entry.quantity, delta);
        }
        // What remains are old rows whose name no longer occurs among the entries, such as an
        // option that was unticked or set to zero. Their units leave the bill of materials with
        // the whole stored draw negated, matching the signed deltas above.
        for (const Row &row : oldRows) {
            const QString name = row.value(QStringLiteral("Accessory")).toString();
            const bool kept = std::any_of(entries.begin(), entries.end(),
                                          [&](const AccessoryEntry &entry) { return entry.name == name; });
            if (kept)
                continue;
            rows.deleteAccessory(row.value(QStringLiteral("RowKey")));
            if (!name.startsWith(QLatin1Char('@')))
                bom.removeFromBom(name, row.value(QStringLiteral("Quantity")).toInt(),
                                  CurrentDrawValues::fromRow(row).negated());
        }

        // Comes last, so that the requery sees all rows already written; the empty result then
        // makes runUnit() report the edit as committed.
        commitWork(project, work);
        return std::nullopt;
    });
}

} // namespace bvst
