#include "model/ConfigurationDeletion.h"

#include "model/AlarmCurrentExemption.h"
#include "model/BomLines.h"
#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/Circuits.h"
#include "model/CurrentArithmetic.h"
#include "model/LoadBook.h"
#include "model/PairingGroupOptions.h"
#include "model/PanelChangingParts.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "model/ProjectWork.h"
#include "model/RatingLabels.h"
#include "model/SlcCounters.h"
#include "model/SpeakerStrobeHalf.h"
#include "model/ownership/DeletionOrder.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/OwnershipDerivation.h"
#include "model/ownership/RingFreeSharing.h"
#include "platform/Database.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

namespace bvst {

namespace {

// The per-unit share of a line total, as MultiplyCurrent takes it.
double share(double total, qint32 quantity)
{
    return quantity != 0 ? static_cast<double>(static_cast<double>(total) / quantity) : 0.0;
}

void writeValues(Database &db, const char *table, const QString &where, const QVariant &key, const CurrentDrawValues &v)
{
    db.exec(QStringLiteral("UPDATE %1 SET C1 = ?, C2 = ?, C3 = ?, C4 = ?, Speaker = ? WHERE %2")
                .arg(QString::fromLatin1(table), where),
            v.columnValues() + QVariantList{key});
}

// Halves to the even neighbour, as the address shares of a reduced line are rounded.
qint32 roundHalfEven(double value) { return static_cast<qint32>(std::nearbyint(value)); }

} // namespace

qint32 ConfigurationDeletion::optionUnitsGone(qint32 optionQuantity, qint32 lineQuantity, qint32 units)
{
    if (optionQuantity <= 0)
        return 0;
    if (units >= lineQuantity || lineQuantity <= 0)
        return optionQuantity;
    // optionQuantity × units / lineQuantity, halves to the even neighbour.
    const qint64 numerator = static_cast<qint64>(optionQuantity) * std::max<qint32>(units, 0);
    qint64 share = numerator / lineQuantity;
    const qint64 rest = numerator % lineQuantity;
    if (2 * rest > lineQuantity || (2 * rest == lineQuantity && share % 2 != 0))
        ++share;
    return static_cast<qint32>(std::min<qint64>(share, optionQuantity));
}

CurrentDrawValues ConfigurationDeletion::catalogueDraw(const QString &partNumber, bool secondary) const
{
    const CatalogueLookup *catalogue = project_.catalogue();
    if (!catalogue)
        throw std::logic_error("The configuration has no catalogue to look draws up in");
    return catalogue->currentDraw(partNumber, QString(), QString(), secondary);
}

void ConfigurationDeletion::releaseLineDraw(int circuitId, const QString &vType, double draw)
{
    const QString circuitName = Circuits(project_).circuitName(circuitId);
    if (draw == 0.0 || alarmcurrent::isExempt(vType, circuitName))
        return;
    LoadBook(project_).subtractCircuitDraw(circuitId, draw);
}

void ConfigurationDeletion::decide(HangingRelation::Deletion deletion)
{
    if (depth_ != 1)
        return;
    // A deletion that takes no circuit or power source leaves no line without one.
    const Ownership ownership(project_);
    if (deletion.circuits.empty() && deletion.powerSources.empty()
        && std::none_of(deletion.lines.begin(), deletion.lines.end(),
                        [&ownership](int line) { return ownership.bringsAnything(line); }))
        return;
    relation_ = HangingRelation::of(project_);
    decided_ = std::move(deletion);
    refuseWhereInTheWay(relation_->weigh(decided_));
    writesSinceDecided_ = std::make_unique<ProjectWork>(project_);
}

void ConfigurationDeletion::refuseWhereInTheWay(const HangingRelation::Weighed &weighed) const
{
    if (weighed.inTheWay.empty())
        return;
    // What the deletion was asked to take is never advised as a step.
    std::set<HangingRelation::Unit> deleting;
    for (const int line : decided_.lines)
        deleting.insert({line, 0});
    for (const auto &[line, units] : decided_.units) {
        if (units.empty())
            deleting.insert({line, 0});
        for (const int unit : units)
            deleting.insert({line, unit});
    }
    throw DeletionCutOff::of(project_, *relation_, weighed.inTheWay, deleting);
}

void ConfigurationDeletion::noteDrawsToCheck(int partId, int circuitId)
{
    // The units that go may have drawn their own current from it, or the
    // units that stay: it cannot be told which when the line's units do not
    // say, and the circuits left to the line must carry the units left.
    const Ownership ownership(project_);
    if (unitsGoing_.count(partId) == 0 || !ownership.unitSecondCircuits(partId).empty())
        return;
    const QString circuit = Circuits(project_).circuitName(circuitId);
    const Row line = project_.database().firstRow(
        QStringLiteral("SELECT SecondCircuitID, SecondCircuitDraw FROM Parts WHERE PartID = ?"), {partId});
    QStringList circuits;
    for (const SecondCircuitList::Pair &pair :
         SecondCircuitList::parse(line.value(QStringLiteral("SecondCircuitID")).toString(),
                                  line.value(QStringLiteral("SecondCircuitDraw")).toString())
             .pairs)
        if (const QString name = Circuits(project_).circuitName(pair.circuitId); !circuits.contains(name))
            circuits << name;
    if (!circuits.contains(circuit))
        circuits << circuit;
    secondDrawsToCheck_.emplace_back(partId,
                                     Ownership::unclearSecondCircuitsMessage(ownership.lineName(partId), circuits));
}

ConfigurationDeletion::Nesting::Nesting(ConfigurationDeletion &deletion) : deletion_(deletion)
{
    if (++deletion_.depth_ == 1)
        RingFreeSharing::beginDeletion(deletion_.project_);
}

ConfigurationDeletion::Nesting::~Nesting()
{
    if (--deletion_.depth_ == 0) {
        // Put back where the operation ends otherwise than by endDeletion.
        deletion_.writesSinceDecided_.reset();
        deletion_.linesLeftByCount_.clear();
        deletion_.circuitsGoing_.clear();
        deletion_.powerSourcesGoing_.clear();
        deletion_.relation_.reset();
        deletion_.decided_ = {};
    }
}

void ConfigurationDeletion::endDeletion()
{
    if (depth_ != 1)
        return;
    Database &db = project_.database();
    // The units that stay drew from the circuits left to the line, each its
    // own share, or the deletion took their second circuit from some of them.
    const auto toCheck = std::exchange(secondDrawsToCheck_, {});
    for (const auto &[partId, message] : toCheck) {
        const Row line = db.firstRow(
            QStringLiteral(
                "SELECT PartNumber, Quantity, SecondCircuitID, SecondCircuitDraw FROM Parts WHERE PartID = ?"),
            {partId});
        if (line.isEmpty())
            continue;
        MicroUnits carried;
        for (const SecondCircuitList::Pair &pair :
             SecondCircuitList::parse(line.value(QStringLiteral("SecondCircuitID")).toString(),
                                      line.value(QStringLiteral("SecondCircuitDraw")).toString())
                 .pairs)
            carried = carried + MicroUnits::from(pair.draw);
        const MicroUnits needed =
            MicroUnits::from(catalogueDraw(line.value(QStringLiteral("PartNumber")).toString(), true).c2)
            * line.value(QStringLiteral("Quantity")).toLongLong();
        if (carried != needed)
            throw std::runtime_error(message.toStdString());
    }
    const RingFreeSharing::Ringed ringed =
        RingFreeSharing::narrowAfterDeletion(project_, project_.broughtCircuitLooks());
    for (const int partId : std::exchange(linesLeftByCount_, {})) {
        if (const DeadEnd deadEnd = deadEndOf(project_, partId); !deadEnd.lines.empty())
            throw std::runtime_error(unitsLeftInTheWayMessage(partId, deadEnd.lines).toStdString());
        // However what the units left may have brought with other lines is
        // shared out later, one of those lines would stand in a ring: the
        // circuits left make them a dead end as surely as ones of its own.
        for (const std::set<int> &lines : ringed)
            if (lines.count(partId) > 0)
                throw std::runtime_error(
                    unitsLeftInTheWayMessage(partId, std::vector<int>(lines.begin(), lines.end())).toStdString());
    }
    if (writesSinceDecided_)
        std::exchange(writesSinceDecided_, nullptr)->commit();
}

void ConfigurationDeletion::deleteCircuit(int circuitId)
{
    ProjectWork work(project_);
    const Nesting nesting(*this);
    decide({HangingRelation::Deletion::By::Lines, {}, {}, {circuitId}, {}, {}, {}, 0});
    deleteCircuitRows(circuitId);
    endDeletion();
    work.commit();
}

void ConfigurationDeletion::deleteCircuitsThenUnits(const std::vector<int> &circuitIds, const PartLine &line,
                                                    qint32 units)
{
    ProjectWork work(project_);
    const Nesting nesting(*this);
    // Which units go with the circuits is not told, unless all of them do.
    std::set<int> all;
    for (qint32 unit = 1; units == line.quantity && unit <= line.quantity; ++unit)
        all.insert(unit);
    decide({HangingRelation::Deletion::By::CircuitPicker, {}, {{line.partId, all}}, circuitIds, {}, {}, {}, 0});
    // Units of the line go with the circuits, which of them not yet told.
    unitsGoing_.try_emplace(line.partId);
    for (const int id : circuitIds)
        deleteCircuitRows(id);
    unitsGoing_.erase(line.partId);
    if (units > 0)
        deleteUnitsWhoseCircuitsWent(line, units);
    if (units < line.quantity)
        linesLeftByCount_.push_back(line.partId);
    endDeletion();
    work.commit();
}

void ConfigurationDeletion::deleteCircuitRows(int circuitId) { walk(beginCircuit(circuitId)); }

void ConfigurationDeletion::deletePowerSourceRows(int powerSourceId) { walk(beginPowerSource(powerSourceId)); }

void ConfigurationDeletion::deleteBrought(const std::vector<int> &circuits, const std::vector<int> &powerSources)
{
    if (!circuits.empty() || !powerSources.empty())
        walk(Going{Going::Kind::Brought, 0, QString(), circuits, powerSources});
}

// What hangs from what goes first, depth first in the order of the rows; the
// things on their way out are kept on a stack of their own, not the call
// stack, so that a file's chain of thousands of circuits, each powering the
// next, takes memory in step with it.
void ConfigurationDeletion::walk(std::optional<Going> first)
{
    std::vector<Going> way;
    if (first)
        way.push_back(std::move(*first));
    while (!way.empty()) {
        std::optional<Going> next;
        if (!goOn(way.back(), next))
            way.pop_back();
        else if (next)
            way.push_back(std::move(*next));
    }
}

std::optional<ConfigurationDeletion::Going> ConfigurationDeletion::beginCircuit(int circuitId)
{
    if (!circuitsGoing_.insert(circuitId).second)
        return std::nullopt;
    Database &db = project_.database();
    const Row circuit = db.firstRow(QStringLiteral("SELECT Circuit FROM Circuit WHERE CircuitID = ?"), {circuitId});
    if (circuit.isEmpty())
        return std::nullopt;
    // Circuits this one supplies cannot stand without it; they go first and
    // take their share of this circuit's load with them.
    Going going{Going::Kind::Circuit, circuitId, circuit.value(QStringLiteral("Circuit")).toString(), {}, {}};
    for (const Row &dependant :
         db.rows(QStringLiteral("SELECT CircuitID FROM Circuit WHERE LinkedCircuitID = ? AND CircuitID <> ? ORDER BY "
                                "CircuitID"),
                 {circuitId, circuitId}))
        going.first.push_back(dependant.value(QStringLiteral("CircuitID")).toInt());
    return going;
}

std::optional<ConfigurationDeletion::Going> ConfigurationDeletion::beginPowerSource(int powerSourceId)
{
    if (!powerSourcesGoing_.insert(powerSourceId).second)
        return std::nullopt;
    Going going{Going::Kind::PowerSource, powerSourceId, QString(), {}, {}};
    for (const Row &circuit :
         project_.database().rows(QStringLiteral("SELECT CircuitID FROM Circuit WHERE PowerSourceID = ? ORDER BY "
                                                 "CircuitID"),
                                  {powerSourceId}))
        going.first.push_back(circuit.value(QStringLiteral("CircuitID")).toInt());
    return going;
}

bool ConfigurationDeletion::goOn(Going &going, std::optional<Going> &next)
{
    Database &db = project_.database();
    const size_t firsts = going.first.size();
    switch (going.kind) {
    case Going::Kind::Brought:
        if (going.next < firsts)
            next = beginCircuit(going.first[going.next++]);
        else if (going.next < firsts + going.then.size())
            next = beginPowerSource(going.then[going.next++ - firsts]);
        else
            return false;
        return true;
    case Going::Kind::PowerSource:
        if (going.next < firsts) {
            next = beginCircuit(going.first[going.next++]);
            return true;
        }
        db.exec(QStringLiteral("DELETE FROM PowerSource WHERE PowerSourceID = ?"), {going.id});
        Ownership(project_).forget(Ownership::Kind::PowerSource, {going.id});
        std::erase(keptPowerSources_, going.id);
        return false;
    case Going::Kind::Circuit:
        break;
    }
    if (going.next < firsts) {
        next = beginCircuit(going.first[going.next++]);
        return true;
    }
    if (going.next == firsts && !going.linesRead) {
        // Each load leaves by the road it was booked, line by line, and each
        // line takes what it brought.
        going.linesRead = true;
        for (const Row &line :
             db.rows(QStringLiteral("SELECT PartID FROM Parts WHERE CircuitID = ? ORDER BY PartID"), {going.id}))
            going.then.push_back(line.value(QStringLiteral("PartID")).toInt());
        linesGoing_.insert(going.then.begin(), going.then.end());
    }
    if (going.next < firsts + going.then.size()) {
        const std::optional<Ownership::Brought> brought =
            deleteLineOfCircuitGoing(going.then[going.next++ - firsts], going.name);
        if (brought && (!brought->circuits.empty() || !brought->powerSources.empty()))
            next = Going{Going::Kind::Brought, 0, QString(), Ownership::idsOf(brought->circuits),
                         Ownership::idsOf(brought->powerSources)};
        return true;
    }

    // Then the draws other lines placed on it, each as booked, and last what
    // the circuit carried of its own from the start.
    dropSecondCircuitFromOtherLines(going.id);
    const double used =
        db.scalar(QStringLiteral("SELECT Used FROM Circuit WHERE CircuitID = ?"), {going.id}).toDouble();
    if (used != 0.0)
        LoadBook(project_).subtractCircuitDraw(going.id, used);
    db.exec(QStringLiteral("DELETE FROM Circuit WHERE CircuitID = ?"), {going.id});
    Ownership(project_).forget(Ownership::Kind::Circuit, {going.id});
    // A loop that goes leaves no addresses behind, also where its counters
    // said more than its lines held (a file written elsewhere). The number
    // is free until a renumbering moves the next loop's counters onto it.
    if (const int loop = SlcCounters::loopNumber(going.name); loop > 0)
        project_.slcCounters().setLoop(loop, {});
    return false;
}

// A line on a circuit that goes: its addresses, its speaker-strobe
// partners' share and its rows with their loads and bill-of-materials
// shares; what it brought, to go after it. None where it went already.
std::optional<Ownership::Brought> ConfigurationDeletion::deleteLineOfCircuitGoing(int partId,
                                                                                  const QString &circuitName)
{
    Database &db = project_.database();
    const Row line =
        db.firstRow(QStringLiteral("SELECT PartNumber, Device, Module FROM Parts WHERE PartID = ?"), {partId});
    if (line.isEmpty())
        return std::nullopt;
    Ownership ownership(project_);
    // A supply fed from a power source that goes keeps its power sources
    // when supplies of its part number are being deleted: they stand for
    // units of that part number that remain.
    const bool keeps = keptSupply_ && line.value(QStringLiteral("PartNumber")).toString() == *keptSupply_;
    Ownership::Brought brought;
    if (keeps) {
        const std::vector<int> alone = ownership.powerSourcesAlone(partId);
        keptPowerSources_.insert(keptPowerSources_.end(), alone.begin(), alone.end());
        brought.circuits = ownership.circuitsOf(partId);
    } else {
        brought = broughtByLineGoing(partId);
    }
    releasePairedPartners(partId);
    project_.slcCounters().subtract(circuitName, qRound(line.value(QStringLiteral("Device")).toDouble()),
                                    qRound(line.value(QStringLiteral("Module")).toDouble()));
    deleteLineRows(partId, true, true);
    ownership.forgetLine(partId);
    return brought;
}

Ownership::Brought ConfigurationDeletion::broughtByLineGoing(int partId)
{
    Ownership ownership(project_);
    if (broughtQuestion_ && ownership.sharesWithOthers(partId, linesGoing_)) {
        const std::optional<BroughtAnswer> answer = broughtQuestion_(partId);
        if (!answer)
            throw OwnershipAnswerWithheld();
        ownership.settle(partId, answer->circuits, answer->powerSources);
        // What the answer gives the line goes with it: weighed as the rows
        // were before the deletion wrote, with the rest it takes.
        if (relation_ && (!answer->circuits.empty() || !answer->powerSources.empty())) {
            HangingRelation::Deletion answered = decided_;
            answered.circuits.insert(answered.circuits.end(), answer->circuits.begin(), answer->circuits.end());
            answered.powerSources.insert(answered.powerSources.end(), answer->powerSources.begin(),
                                         answer->powerSources.end());
            const HangingRelation::Weighed weighed = relation_->weigh(answered);
            if (!weighed.inTheWay.empty() && depth_ == 1)
                writesSinceDecided_.reset();
            refuseWhereInTheWay(weighed);
        }
    }
    return ownership.wholeLine(partId, linesGoing_);
}

void ConfigurationDeletion::dropSecondCircuitFromOtherLines(int circuitId)
{
    Database &db = project_.database();
    for (const char *table : {"Parts", "Accessory"}) {
        // In the order of the rows; sorted after the read ("+rowid"), so that
        // only the few lines with a list are read, through the partial index.
        const bool parts = std::strcmp(table, "Parts") == 0;
        const auto rows =
            db.rows(QStringLiteral("SELECT rowid AS RowKey, PartID, %2 AS PartNumber, SecondCircuitID, "
                                   "SecondCircuitDraw FROM %1 WHERE SecondCircuitID <> '' ORDER BY +rowid")
                        .arg(QString::fromLatin1(table), parts ? QStringLiteral("PartNumber") : QStringLiteral("''")));
        for (const Row &row : rows) {
            SecondCircuitList list =
                SecondCircuitList::parse(row.value(QStringLiteral("SecondCircuitID")).toString(),
                                         row.value(QStringLiteral("SecondCircuitDraw")).toString());
            const auto before = list.pairs.size();
            for (const SecondCircuitList::Pair &pair : list.pairs)
                if (pair.circuitId == circuitId)
                    LoadBook(project_).subtractCircuitDraw(circuitId, pair.draw);
            std::erase_if(list.pairs,
                          [circuitId](const SecondCircuitList::Pair &p) { return p.circuitId == circuitId; });
            if (list.pairs.size() == before)
                continue;
            noteDrawsToCheck(row.value(QStringLiteral("PartID")).toInt(), circuitId);
            db.exec(QStringLiteral("UPDATE %1 SET SecondCircuitID = ?, SecondCircuitDraw = ? WHERE rowid = ?")
                        .arg(QString::fromLatin1(table)),
                    {list.idText(), list.drawText(), row.value(QStringLiteral("RowKey"))});
        }
    }
}

// Deletes a line with its accessory rows. Its second-circuit draws and its
// accessories' always go back; its own CircuitDraw only when asked (a
// deleted circuit releases its whole load itself).
void ConfigurationDeletion::deleteLineRows(int partId, bool releaseItsLoads, bool takeOffBom)
{
    Database &db = project_.database();
    const Row line = db.firstRow(QStringLiteral("SELECT * FROM Parts WHERE PartID = ?"), {partId});
    if (line.isEmpty())
        return;
    BomLines bom(project_);
    const int circuitId = line.value(QStringLiteral("CircuitID")).toInt();
    const auto accessories =
        db.rows(QStringLiteral("SELECT * FROM Accessory WHERE PartID = ? ORDER BY rowid"), {partId});
    for (const Row &accessory : accessories) {
        releaseSecondDraws(accessory, releaseItsLoads ? 0 : circuitId);
        const QString name = accessory.value(QStringLiteral("Accessory")).toString();
        if (takeOffBom && !name.startsWith(QLatin1Char('@')))
            bom.removeFromBom(name, accessory.value(QStringLiteral("Quantity")).toInt(),
                              CurrentDrawValues::fromRow(accessory).negated());
    }
    db.exec(QStringLiteral("DELETE FROM Accessory WHERE PartID = ?"), {partId});
    releaseSecondDraws(line, releaseItsLoads ? 0 : circuitId);
    if (releaseItsLoads)
        releaseLineDraw(circuitId, line.value(QStringLiteral("VType")).toString(),
                        line.value(QStringLiteral("CircuitDraw")).toDouble());
    if (takeOffBom)
        bom.removeFromBom(line.value(QStringLiteral("PartNumber")).toString(),
                          line.value(QStringLiteral("Quantity")).toInt(), CurrentDrawValues::fromRow(line).negated());
    db.exec(QStringLiteral("DELETE FROM Parts WHERE PartID = ?"), {partId});
}

// A line's candela and watt-tap ratings, from its rating rows; a
// speaker-strobe half takes what it lacks from its pairing record.
ConfigurationDeletion::LineRatings ConfigurationDeletion::ratingsOf(int partId, const QString &vType)
{
    LineRatings ratings;
    for (const Row &row : project_.database().rows(
             QStringLiteral(
                 "SELECT Accessory, AccessoryDescription FROM Accessory WHERE PartID = ? AND Accessory LIKE '@%'"),
             {partId})) {
        const QString caption = row.value(QStringLiteral("Accessory")).toString().mid(2);
        const QString description = row.value(QStringLiteral("AccessoryDescription")).toString();
        if (description == QLatin1String("Candela Rating"))
            ratings.candelaKey = candelaKey(caption);
        else if (description == QLatin1String("Wattage Tap Rating"))
            ratings.watts = wattTapValue(caption);
    }
    if (category::isSpeakerStrobe(vType)) {
        for (const SpeakerStrobeRecord &record : project_.speakerStrobeEntries()) {
            if (record.strobeId != partId && record.speakerId != partId)
                continue;
            if (ratings.candelaKey.isEmpty())
                ratings.candelaKey = candelaKey(record.candela);
            if (ratings.watts.isEmpty())
                ratings.watts = wattTapValue(record.wattTap);
            break;
        }
    }
    return ratings;
}

// An accessory row kept with fewer units draws on its second circuits only
// what the catalogue gives for those units; the rest is released.
void ConfigurationDeletion::reduceAccessorySecondDraws(const Row &accessory, qint32 keptUnits)
{
    const QString ids = accessory.value(QStringLiteral("SecondCircuitID")).toString();
    if (ids.isEmpty())
        return;
    const QString name = accessory.value(QStringLiteral("Accessory")).toString();
    const SecondCircuitList kept =
        LoadBook(project_).reduceSecondCircuitDraw(multiplyCurrent(catalogueDraw(name, true).c2, keptUnits), ids,
                                                   accessory.value(QStringLiteral("SecondCircuitDraw")).toString());
    project_.database().exec(
        QStringLiteral("UPDATE Accessory SET SecondCircuitID = ?, SecondCircuitDraw = ? WHERE rowid = ?"),
        {kept.idText(), kept.drawText(), accessory.value(QStringLiteral("RowKey"))});
}

// Releases a row's second-circuit draws, except those on `skipCircuitId`
// (a circuit being deleted, whose whole load leaves at once).
void ConfigurationDeletion::releaseSecondDraws(const Row &row, int skipCircuitId)
{
    SecondCircuitList list = SecondCircuitList::parse(row.value(QStringLiteral("SecondCircuitID")).toString(),
                                                      row.value(QStringLiteral("SecondCircuitDraw")).toString());
    std::erase_if(list.pairs,
                  [skipCircuitId](const SecondCircuitList::Pair &p) { return p.circuitId == skipCircuitId; });
    if (!list.pairs.empty())
        LoadBook(project_).releaseSecondCircuitDraw(list.idText(), list.drawText());
}

// The speaker-strobe records of a line that is going: each partner half
// loses the record's units and the record goes.
void ConfigurationDeletion::releasePairedPartners(int partId)
{
    PairingCollection &records = project_.speakerStrobeEntries();
    // The options of the line's records, told together from the rows while
    // both halves still hold them: one record alone may not be told.
    std::vector<SpeakerStrobeRecord> own;
    for (const SpeakerStrobeRecord &record : records)
        if ((record.strobeId == partId) != (record.speakerId == partId))
            own.push_back(record);
    for (const SpeakerStrobeRecord &record : PairingGroupOptions(project_).told(own).value_or(own)) {
        if (record.strobeId == partId && record.speakerId != partId)
            removeLinkedDeviceRows(record, record.speakerId, false);
        else if (record.speakerId == partId && record.strobeId != partId)
            removeLinkedDeviceRows(record, record.strobeId, true);
        else
            continue;
        records.remove(record.keyId);
    }
}

void ConfigurationDeletion::removeLinkedDevice(const SpeakerStrobeRecord &record, int partId, bool strobeSide)
{
    ProjectWork work(project_);
    removeLinkedDeviceRows(record, partId, strobeSide);
    work.commit();
}

void ConfigurationDeletion::removeLinkedDeviceRows(const SpeakerStrobeRecord &record, int partId, bool strobeSide)
{
    SpeakerStrobeHalf(project_).removeUnits(partId, strobeSide, {record});
}

void ConfigurationDeletion::removeEia232Circuits(int count)
{
    ProjectWork work(project_);
    const Nesting nesting(*this);
    const auto rows = project_.database().rows(
        QStringLiteral("SELECT CircuitID FROM Circuit WHERE Circuit LIKE 'EIA-232%' ORDER BY CircuitID DESC"));
    std::vector<int> circuits;
    for (int i = 0; i < count && i < static_cast<int>(rows.size()); ++i)
        circuits.push_back(rows[static_cast<size_t>(i)].value(QStringLiteral("CircuitID")).toInt());
    decide({HangingRelation::Deletion::By::Lines, {}, {}, circuits, {}, {}, {}, 0});
    for (const int id : circuits)
        deleteCircuitRows(id);
    endDeletion();
    work.commit();
}

void ConfigurationDeletion::removeSecondLoopModule()
{
    ProjectWork work(project_);
    const QString option = PanelChangingParts::secondLoopOption();
    Database &db = project_.database();
    LoadBook book(project_);
    const QVariant panelModules = db.scalar(
        QStringLiteral("SELECT CircuitID FROM Circuit WHERE Circuit = 'Panel Modules' ORDER BY rowid LIMIT 1"));
    // The option's draw was booked on "Panel Modules" and through it on the
    // panel supply; without that circuit it stands on the supply alone.
    if (panelModules.isValid())
        book.subtractCircuitDraw(panelModules.toInt(), PanelChangingParts::SecondLoopOptionDraw);
    else
        book.addDrawToPowerSource(1, -PanelChangingParts::SecondLoopOptionDraw);
    db.exec(QStringLiteral("DELETE FROM BOM WHERE \"Part Number\" = ?"), {option});
    project_.notifyBomChanged();
    db.exec(QStringLiteral("DELETE FROM Accessory WHERE PartID IN (SELECT PartID FROM Parts WHERE PartNumber = ?)"),
            {option});
    db.exec(QStringLiteral("DELETE FROM Parts WHERE PartNumber = ?"), {option});
    work.commit();
}

void ConfigurationDeletion::deletePowerSources(const std::vector<int> &powerSourceIds, const QString &partNumber,
                                               int clickedPartId)
{
    ProjectWork work(project_);
    const Nesting nesting(*this);
    Database &db = project_.database();
    Ownership ownership(project_);
    // The unit of the line that brought each power source; by count when
    // that cannot be told for one of them.
    std::map<int, std::set<qint32>> unitsOf;
    bool told = true;
    for (const int id : powerSourceIds) {
        const Row source =
            db.firstRow(QStringLiteral("SELECT PowerSource FROM PowerSource WHERE PowerSourceID = ?"), {id});
        if (source.isEmpty() || source.value(QStringLiteral("PowerSource")).toString() != partNumber)
            throw DatabaseError(
                QStringLiteral("Power source %1 is no longer a %2 of the configuration.").arg(id).arg(partNumber));
        const std::vector<Ownership::Owner> owners = ownership.powerSourceOwners(id);
        if (owners.size() == 1 && owners.front().unit > 0)
            unitsOf[owners.front().partId].insert(owners.front().unit);
        else
            told = false;
    }
    // The supplies of the part keep their power sources where they go with
    // a circuit: their units go back onto a line that stays.
    HangingRelation::Deletion deletion{
        HangingRelation::Deletion::By::SupplyPicker, {}, {}, {}, powerSourceIds, {}, {}, 0};
    db.forEachRow(
        QStringLiteral("SELECT PartID FROM Parts WHERE PartNumber = ?"), {partNumber},
        [&deletion](const RowReader &row) { deletion.keepingPowerSources.insert(static_cast<int>(row.integer(0))); });
    if (told)
        for (const auto &[partId, units] : unitsOf)
            deletion.units[partId].insert(units.begin(), units.end());
    decide(std::move(deletion));
    if (!told) {
        keptSupply_ = partNumber;
        deletePowerSourcesByCount(powerSourceIds, partNumber, clickedPartId);
        keptSupply_.reset();
        keptPowerSources_.clear();
    } else {
        keptSupply_ = partNumber;
        keptPowerSources_.clear();
        for (const int id : powerSourceIds)
            deletePowerSourceRows(id);
        // Supplies of this part number that stood on the deleted circuits:
        // their power sources remain, and their units go back onto the line
        // on the lowest circuit, which owns them from now on; never onto a
        // line that hangs from one of them, which would then wait for
        // itself (a supply standing on what its own power source powers).
        if (!keptPowerSources_.empty()) {
            const std::vector<int> kept = keptPowerSources_;
            const auto lines =
                db.rows(QStringLiteral("SELECT PartID FROM Parts WHERE PartNumber = ? ORDER BY CircuitID, PartID"),
                        {partNumber});
            if (lines.empty())
                throw DatabaseError(QStringLiteral("No line of the %1 is left to stand for its remaining power "
                                                   "sources.")
                                        .arg(partNumber));
            const HangingRelation hanging(project_);
            std::set<int> hangingFromKept;
            for (const int id : kept)
                for (const int line : hanging.surelyHangingFrom({HangingRelation::Kind::PowerSource, id}).lines)
                    hangingFromKept.insert(line);
            const auto owner = std::find_if(lines.begin(), lines.end(), [&hangingFromKept](const Row &line) {
                return hangingFromKept.count(line.value(QStringLiteral("PartID")).toInt()) == 0;
            });
            if (owner == lines.end())
                refuseSourcesLeftInARing(partNumber);
            const int target = owner->value(QStringLiteral("PartID")).toInt();
            const std::optional<PartLine> line = ConfigurationTree::loadPart(db, target);
            addSupplyUnits(target, partNumber, static_cast<qint32>(kept.size()));
            ownership.bringPowerSources(target, line->quantity + 1, kept);
        }
        keptSupply_.reset();
        keptPowerSources_.clear();
        // Then each line loses the units whose power sources went.
        for (const auto &[partId, units] : unitsOf)
            if (const std::optional<PartLine> line = ConfigurationTree::loadPart(db, partId))
                removeUnits(*line, partNumber, units, BroughtGoes::AlreadyGone, false,
                            HangingRelation::Deletion::By::SupplyPicker);
    }

    Circuits(project_).renumberCircuits(QStringList{
        QStringLiteral("NAC"), QStringLiteral("Constant-Power"), QStringLiteral("Resettable"),
        QStringLiteral("Door-Holder"), QStringLiteral("SBUS"), QStringLiteral("IDC"), QStringLiteral("SLC")});
    project_.state().configurationChanged = true;
    endDeletion();
    work.commit();
}

// Where it cannot be told which line brought the power sources: each unit of
// a supply line stands for one power source of the supply, and the lines are
// brought in line with the power sources left.
void ConfigurationDeletion::deletePowerSourcesByCount(const std::vector<int> &powerSourceIds, const QString &partNumber,
                                                      int clickedPartId)
{
    Database &db = project_.database();
    for (const int id : powerSourceIds)
        deletePowerSourceRows(id);

    const qint64 sourcesLeft =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM PowerSource WHERE PowerSource = ?"), {partNumber}).toLongLong();
    const auto lines = db.rows(QStringLiteral("SELECT PartID, Quantity FROM Parts WHERE PartNumber = ? "
                                              "ORDER BY PartID = ? DESC, CircuitID DESC, PartID DESC"),
                               {partNumber, clickedPartId});
    qint64 units = 0;
    for (const Row &line : lines)
        units += line.value(QStringLiteral("Quantity")).toLongLong();
    qint64 surplus = units - sourcesLeft;
    // A unit that alone brought a power source that stays does not go: the
    // lines give up their other units first, and only where those do not
    // make up the count do they go by count alone.
    std::map<int, qint64> keeping = Ownership(project_).powerSourceCountsAlone();
    // The units that stay must be able to keep the power sources left with
    // no line keeping one it stands on, or draws from, through what hangs
    // from it, and no two lines each standing on what the other keeps: each
    // would wait for the other to go first.
    // The clicked line goes first, whole where the count takes all of it.
    std::set<int> going;
    for (const Row &line : lines)
        if (const int partId = line.value(QStringLiteral("PartID")).toInt(); partId == clickedPartId
            && keeping[partId] == 0 && line.value(QStringLiteral("Quantity")).toLongLong() <= surplus)
            going.insert(partId);
    OwnershipDerivation::SupplyCount count = OwnershipDerivation::forgetSupplies(project_, partNumber, going);
    std::vector<qint32> staying;
    std::map<int, size_t> supplyLine;
    for (const OwnershipDerivation::SupplyLine &line : count.lines) {
        supplyLine[line.partId] = staying.size();
        staying.push_back(line.quantity);
    }
    const auto ringFreeWith = [&](int partId, qint32 change) {
        const auto at = supplyLine.find(partId);
        if (at == supplyLine.end())
            return true;
        std::vector<qint32> after = staying;
        after[at->second] += change;
        return OwnershipDerivation::ringFree(count, after);
    };
    if (surplus > 0 && !OwnershipDerivation::ringFree(count, staying))
        refuseSourcesLeftInARing(partNumber);
    for (const bool byCountAlone : {false, true})
        for (const Row &row : lines) {
            if (surplus <= 0)
                break;
            const int partId = row.value(QStringLiteral("PartID")).toInt();
            const std::optional<PartLine> line = ConfigurationTree::loadPart(db, partId);
            if (!line || line->quantity < 1)
                continue;
            const qint64 free = byCountAlone ? line->quantity : line->quantity - keeping[partId];
            qint32 gone = static_cast<qint32>(std::min<qint64>(surplus, std::max<qint64>(free, 0)));
            while (gone > 0 && !ringFreeWith(partId, -gone))
                --gone;
            if (gone < 1)
                continue;
            std::set<qint32> last;
            for (qint32 unit = line->quantity - gone + 1; unit <= line->quantity; ++unit)
                last.insert(unit);
            removeUnits(*line, partNumber, last, BroughtGoes::AlreadyGone, true,
                        HangingRelation::Deletion::By::SupplyPicker);
            if (const auto at = supplyLine.find(partId); at != supplyLine.end())
                staying[at->second] -= gone;
            surplus -= gone;
        }
    // Where no line's units could go without two of those left each waiting
    // for the other, nothing goes.
    if (surplus > 0)
        refuseSourcesLeftInARing(partNumber);
    if (surplus < 0) {
        if (lines.empty())
            throw DatabaseError(
                QStringLiteral("No line of the %1 is left to stand for its remaining power sources.").arg(partNumber));
        // The units come back on the first line, by circuit, that can keep
        // them with the power sources still shared out so that no line keeps
        // one it hangs from through another line and no two lines wait for
        // each other; where no line can, nothing goes.
        const auto added = static_cast<qint32>(-surplus);
        std::optional<int> target;
        for (const Row &row : db.rows(QStringLiteral("SELECT PartID FROM Parts WHERE PartNumber = ? "
                                                     "ORDER BY CircuitID, PartID"),
                                      {partNumber}))
            if (const int partId = row.value(QStringLiteral("PartID")).toInt(); ringFreeWith(partId, added)) {
                target = partId;
                break;
            }
        if (!target)
            refuseSourcesLeftInARing(partNumber);
        addSupplyUnits(*target, partNumber, added);
    }
    OwnershipDerivation::retellSupplies(project_, partNumber, count);
}

QString ConfigurationDeletion::unitsLeftInTheWayMessage(int partId, const std::vector<int> &deadEnd) const
{
    const Ownership ownership(project_);
    QStringList others;
    for (const int line : deadEnd)
        if (line != partId)
            others << ownership.lineName(line);
    return QStringLiteral("Cannot Delete Circuit! Without the ticked circuits, the units left of %1 and %2 would stand "
                          "in each other's way: none could be deleted before the others. Tick the circuits of other "
                          "units. Nothing was deleted.")
        .arg(ownership.lineName(partId), Ownership::joined(others));
}

void ConfigurationDeletion::refuseSourcesLeftInARing(const QString &partNumber)
{
    // The count has deleted power sources and told their supplies anew by
    // now: the advice is read from the rows as they were when the deletion
    // was decided, where each supply still stands for its power sources.
    if (depth_ == 1)
        writesSinceDecided_.reset();
    throw std::runtime_error(sourcesLeftInARing(partNumber).toStdString());
}

QString ConfigurationDeletion::sourcesLeftInARing(const QString &partNumber) const
{
    const QString reason = QStringLiteral("Cannot Delete Power Supply! The %1 power supplies left could not keep the "
                                          "power sources left without one of them standing on a circuit of a part "
                                          "that draws power from its own power source.")
                               .arg(partNumber);
    // What must go before supplies of the part can keep the power sources left.
    Database &db = project_.database();
    std::set<int> supplies;
    db.forEachRow(QStringLiteral("SELECT PartID FROM Parts WHERE PartNumber = ?"), {partNumber},
                  [&supplies](const RowReader &row) { supplies.insert(static_cast<int>(row.integer(0))); });
    std::vector<int> sources;
    db.forEachRow(QStringLiteral("SELECT PowerSourceID FROM PowerSource WHERE PowerSource = ? AND PowerSourceID <> 1"),
                  {partNumber},
                  [&sources](const RowReader &row) { sources.push_back(static_cast<int>(row.integer(0))); });
    const QStringList steps = stepsFreeing(project_, *HangingRelation::of(project_), sources, supplies);
    if (steps.isEmpty())
        return reason + QStringLiteral(" You will have to remove those parts first. Nothing was deleted.");
    return cutOffMessage(reason, steps);
}

// Puts units of a supply back on its line, booked as the add books them:
// the catalogue's draws per unit, the alarm current on the host circuit and
// its supply chain, and the bill-of-materials line.
void ConfigurationDeletion::addSupplyUnits(int partId, const QString &partNumber, qint32 units)
{
    Database &db = project_.database();
    const Row line = db.firstRow(QStringLiteral("SELECT * FROM Parts WHERE PartID = ?"), {partId});
    if (line.isEmpty())
        throw DatabaseError(QStringLiteral("Part line %1 does not exist").arg(partId));
    const CurrentDrawValues added = catalogueDraw(partNumber).times(units);
    const int circuitId = line.value(QStringLiteral("CircuitID")).toInt();
    const double draw = alarmcurrent::isExempt(line.value(QStringLiteral("VType")).toString(),
                                               Circuits(project_).circuitName(circuitId))
        ? 0.0
        : added.c2;
    db.exec(QStringLiteral("UPDATE Parts SET Quantity = Quantity + ?, CircuitDraw = ? WHERE PartID = ?"),
            {units, addCurrents(line.value(QStringLiteral("CircuitDraw")).toDouble(), draw), partId});
    writeValues(db, "Parts", QStringLiteral("PartID = ?"), partId, CurrentDrawValues::fromRow(line).plus(added));
    if (draw != 0.0)
        LoadBook(project_).addCircuitDraw(circuitId, draw);
    BomLines(project_).addToBom(partNumber, units, QString(), added);
}

void ConfigurationDeletion::deletePartLine(const PartLine &snapshot, const QString &partNumber, qint32 units)
{
    const qint32 q = snapshot.quantity;
    if (units < 1 || units > q)
        throw std::invalid_argument("The units to delete must lie between 1 and the line's quantity");
    std::set<qint32> last;
    for (qint32 unit = q - units + 1; unit <= q; ++unit)
        last.insert(unit);
    removeUnits(snapshot, partNumber, last, BroughtGoes::WithTheUnits, true, HangingRelation::Deletion::By::Lines);
}

void ConfigurationDeletion::deleteLinesTogether(const std::vector<int> &partIds)
{
    ProjectWork work(project_);
    const Nesting nesting(*this);
    decide({HangingRelation::Deletion::By::Lines, partIds, {}, {}, {}, {}, {}, 0});
    // What they may have brought among themselves goes whichever of them brought it.
    linesGoing_.insert(partIds.begin(), partIds.end());
    for (const int partId : partIds)
        if (const std::optional<PartLine> line = ConfigurationTree::loadPart(project_.database(), partId))
            deletePartLine(*line, line->partNumber, line->quantity); // unless it went with another of them
    endDeletion();
    work.commit();
}

void ConfigurationDeletion::deleteUnits(const PartLine &line, const std::set<qint32> &units)
{
    removeUnits(line, line.partNumber, units, BroughtGoes::WithTheUnits, false,
                HangingRelation::Deletion::By::CircuitPicker);
}

void ConfigurationDeletion::deleteUnitsWhoseCircuitsWent(const PartLine &line, qint32 units)
{
    const qint32 q = line.quantity;
    if (units < 1 || units > q)
        throw std::invalid_argument("The units to delete must lie between 1 and the line's quantity");
    std::set<qint32> last;
    for (qint32 unit = q - units + 1; unit <= q; ++unit)
        last.insert(unit);
    removeUnits(line, line.partNumber, last, BroughtGoes::AlreadyGone, true,
                HangingRelation::Deletion::By::CircuitPicker);
}

std::optional<SecondCircuitList> ConfigurationDeletion::secondDrawsWithout(const Row &line,
                                                                           const std::set<qint32> &units)
{
    const SecondCircuitList list = SecondCircuitList::parse(line.value(QStringLiteral("SecondCircuitID")).toString(),
                                                            line.value(QStringLiteral("SecondCircuitDraw")).toString());
    const int partId = line.value(QStringLiteral("PartID")).toInt();
    const qint32 quantity = line.value(QStringLiteral("Quantity")).toInt();
    const std::map<qint32, int> drawsFrom = Ownership(project_).unitSecondCircuits(partId);
    if (static_cast<qint64>(drawsFrom.size()) != quantity)
        return std::nullopt;
    // Each circuit keeps the draw of the units that stay on it.
    std::map<int, qint64> staying;
    for (const auto &[unit, circuitId] : drawsFrom)
        if (!units.count(unit))
            ++staying[circuitId];
    const MicroUnits unitDraw =
        MicroUnits::from(catalogueDraw(line.value(QStringLiteral("PartNumber")).toString(), true).c2);
    LoadBook book(project_);
    SecondCircuitList kept;
    for (const SecondCircuitList::Pair &pair : list.pairs) {
        const qint64 count = staying[pair.circuitId];
        staying[pair.circuitId] = 0; // a circuit named twice keeps its units once
        const double draw = (unitDraw * count).toDouble();
        const double released = subtractCurrents(pair.draw, draw);
        if (released != 0.0)
            book.subtractCircuitDraw(pair.circuitId, released);
        if (count > 0)
            kept.pairs.push_back({pair.circuitId, draw});
    }
    return kept;
}

void ConfigurationDeletion::removeUnits(const PartLine &snapshot, const QString &partNumber,
                                        const std::set<qint32> &going, BroughtGoes brought, bool lastUnits,
                                        HangingRelation::Deletion::By by)
{
    const qint32 q = snapshot.quantity;
    const auto units = static_cast<qint32>(going.size());
    if (going.empty() || *going.begin() < 1 || *going.rbegin() > q)
        throw std::invalid_argument("The units to delete must lie between 1 and the line's quantity");
    ProjectWork work(project_);
    const Nesting nesting(*this);
    Database &db = project_.database();
    BomLines bom(project_);
    const Row line = db.firstRow(QStringLiteral("SELECT * FROM Parts WHERE PartID = ?"), {snapshot.partId});
    if (line.isEmpty())
        throw DatabaseError(QStringLiteral("Part line %1 does not exist").arg(snapshot.partId));
    const QString circuitName = Circuits(project_).circuitName(snapshot.circuitId);
    const bool onLoop = SlcCounters::countsAddresses(circuitName);
    Ownership ownership(project_);

    // What the units that go brought goes with them; it must be known
    // which units brought what, unless the last units go and what cannot be
    // told stays with the units that remain.
    std::vector<int> broughtCircuits;
    std::vector<int> broughtPowerSources;
    if (brought == BroughtGoes::WithTheUnits && units < q) {
        const auto collect = [&](const std::vector<Ownership::Owned> &things, std::vector<int> &ids) {
            for (const Ownership::Owned &thing : things) {
                if (!thing.isClear() || thing.owners.front().partId != snapshot.partId) {
                    if (!lastUnits)
                        throw OwnershipUnclear(Ownership::unclearUnitsMessage(ownership.lineName(snapshot.partId)));
                    continue;
                }
                if (going.count(thing.owners.front().unit))
                    ids.push_back(thing.id);
            }
        };
        collect(ownership.circuitsOf(snapshot.partId), broughtCircuits);
        collect(ownership.powerSourcesOf(snapshot.partId), broughtPowerSources);
    }
    HangingRelation::Deletion deletion{by, {}, {}, broughtCircuits, broughtPowerSources, {}, {}, 0};
    if (units == q && brought == BroughtGoes::WithTheUnits) {
        deletion.lines = {snapshot.partId};
        // The picker picked every circuit the line alone brought.
        if (by == HangingRelation::Deletion::By::CircuitPicker)
            for (const Ownership::Owned &circuit : ownership.circuitsOf(snapshot.partId))
                if (circuit.broughtAloneBy(snapshot.partId))
                    deletion.circuits.push_back(circuit.id);
    } else {
        deletion.units[snapshot.partId] = {going.begin(), going.end()};
    }
    decide(std::move(deletion));

    // Bill of materials of the accessories: each one's catalogue draw for its units that go.
    const qint32 lineQuantity = line.value(QStringLiteral("Quantity")).toInt();
    const auto options = db.rows(QStringLiteral("SELECT rowid AS RowKey, * FROM Accessory WHERE PartID = ? AND "
                                                "Accessory NOT LIKE '@%' ORDER BY rowid"),
                                 {snapshot.partId});
    for (const Row &option : options) {
        const QString name = option.value(QStringLiteral("Accessory")).toString();
        const qint32 k = optionUnitsGone(option.value(QStringLiteral("Quantity")).toInt(), lineQuantity, units);
        if (k > 0)
            bom.removeFromBom(name, k, catalogueDraw(name).times(k).negated());
    }

    if (units == q) {
        // The whole line, with everything it brought (what it may only have
        // brought with another line refuses the deletion).
        const Ownership::Brought all =
            brought == BroughtGoes::WithTheUnits ? broughtByLineGoing(snapshot.partId) : Ownership::Brought{};
        bom.removeFromBom(partNumber, units, CurrentDrawValues::fromRow(line).negated());
        if (onLoop)
            project_.slcCounters().subtract(circuitName, qRound(line.value(QStringLiteral("Device")).toDouble()),
                                            qRound(line.value(QStringLiteral("Module")).toDouble()));
        releasePairedPartners(snapshot.partId);
        deleteLineRows(snapshot.partId, true, false);
        ownership.forgetLine(snapshot.partId);
        deleteBrought(Ownership::idsOf(all.circuits), Ownership::idsOf(all.powerSources));
        project_.state().configurationChanged = true;
        endDeletion();
        work.commit();
        return;
    }

    const qint32 m = line.value(QStringLiteral("Quantity")).toInt() - units;
    const QString linePart = line.value(QStringLiteral("PartNumber")).toString();
    const QString vType = line.value(QStringLiteral("VType")).toString();
    const CatalogueLookup *catalogue = project_.catalogue();
    if (!catalogue)
        throw std::logic_error("The configuration has no catalogue to look draws up in");
    const bool speakerSide = category::isSpeaker(vType)
        || (category::isSpeakerStrobe(vType) && !circuitName.startsWith(QLatin1String("NAC")));
    const double voltage = project_.state().systemVoltage;

    // The units that stay keep the draws they were configured with. A line
    // raised by adds of different ratings holds each rating's units on a
    // rating row of its own: the units go from the last rating row first, and
    // the rest keep the catalogue's draws of their ratings, booked as the add
    // books them (watts on a speaker circuit, the non-alarm current of a door
    // holder, nothing of its own on "Accessories").
    const LineRatings paired = ratingsOf(snapshot.partId, vType);
    const auto ratingRows = db.rows(QStringLiteral("SELECT rowid AS RowKey, * FROM Accessory WHERE PartID = ? AND "
                                                   "Accessory LIKE '@%' ORDER BY rowid"),
                                    {snapshot.partId});
    CurrentDrawValues values;
    double circuitDraw = 0.0;
    qint32 left = units;
    for (auto it = ratingRows.rbegin(); it != ratingRows.rend(); ++it) {
        const Row &rating = *it;
        const QVariant key = rating.value(QStringLiteral("RowKey"));
        const QString caption = rating.value(QStringLiteral("Accessory")).toString().mid(2);
        const QString description = rating.value(QStringLiteral("AccessoryDescription")).toString();
        const bool candela = description == QLatin1String("Candela Rating");
        const bool tap = description == QLatin1String("Wattage Tap Rating");
        const qint32 rowQuantity = rating.value(QStringLiteral("Quantity")).toInt();
        const qint32 gone = std::min(rowQuantity, left);
        left -= gone;
        const qint32 kept = rowQuantity - gone;
        if (kept == 0) {
            db.exec(QStringLiteral("DELETE FROM Accessory WHERE rowid = ?"), {key});
        } else if (candela || tap) {
            const QString ratingKey = candela ? candelaKey(caption) : QString();
            const QString watts = tap ? wattTapValue(caption) : QString();
            db.exec(QStringLiteral("UPDATE Accessory SET Quantity = ? WHERE rowid = ?"), {kept, key});
            writeValues(db, "Accessory", QStringLiteral("rowid = ?"), key,
                        catalogue->currentDraw(linePart, ratingKey, watts, false).times(kept));
            const CurrentDrawValues unit = catalogue->currentDraw(linePart, candela ? ratingKey : paired.candelaKey,
                                                                  tap ? watts : paired.watts, false);
            values = values.plus(unit.times(kept));
            circuitDraw = addCurrents(
                circuitDraw, speakerSide ? multiplyCurrent(watts.toDouble(), kept) : multiplyCurrent(unit.c2, kept));
        } else {
            db.exec(QStringLiteral("UPDATE Accessory SET Quantity = ? WHERE rowid = ?"), {kept, key});
        }
    }
    const bool rated = std::any_of(ratingRows.begin(), ratingRows.end(), [](const Row &rating) {
        const QString description = rating.value(QStringLiteral("AccessoryDescription")).toString();
        return description == QLatin1String("Candela Rating") || description == QLatin1String("Wattage Tap Rating");
    });
    if (!rated) {
        const CurrentDrawValues d = catalogue->currentDraw(linePart, paired.candelaKey, paired.watts, false);
        values = d.times(m);
        circuitDraw = speakerSide ? multiplyCurrent(paired.watts.toDouble(), m)
            : circuitName == QLatin1String("Accessories")
            ? 0.0
            : multiplyCurrent(category::isDoorHolder(vType) ? d.c1 : d.c2, m);
    }
    // The bill of materials loses exactly what the line no longer holds.
    bom.removeFromBom(partNumber, units, CurrentDrawValues::fromRow(line).plus(values.negated()).negated());

    QString secondIds = line.value(QStringLiteral("SecondCircuitID")).toString();
    QString secondDraws = line.value(QStringLiteral("SecondCircuitDraw")).toString();
    if (!secondIds.isEmpty()) {
        // The units that go take their own draws off the circuits they draw
        // from; a line that does not say which unit draws from which keeps
        // the front of its list for its first units.
        std::optional<SecondCircuitList> kept = secondDrawsWithout(line, going);
        if (!kept) {
            const SecondCircuitList list = SecondCircuitList::parse(secondIds, secondDraws);
            if (!lastUnits && list.pairs.size() > 1) {
                QStringList circuits;
                for (const SecondCircuitList::Pair &pair : list.pairs)
                    circuits << Circuits(project_).circuitName(pair.circuitId);
                throw OwnershipUnclear(
                    Ownership::unclearSecondCircuitsMessage(ownership.lineName(snapshot.partId), circuits));
            }
            const CurrentDrawValues s = catalogueDraw(linePart, true);
            kept = LoadBook(project_).reduceSecondCircuitDraw(multiplyCurrent(s.c2, m), secondIds, secondDraws);
        }
        secondIds = kept->idText();
        secondDraws = kept->drawText();
    }

    double device = line.value(QStringLiteral("Device")).toDouble();
    double module = line.value(QStringLiteral("Module")).toDouble();
    if (onLoop) {
        const double u = share(device, q);
        const double v = share(module, q);
        const qint32 devicesGone = roundHalfEven(multiplyCurrent(u, units));
        const qint32 modulesGone = roundHalfEven(multiplyCurrent(v, units));
        project_.slcCounters().subtract(circuitName, devicesGone, modulesGone);
        // The line keeps exactly the addresses the counters still hold for it.
        // Keeping the unrounded share instead (1.5 devices and 0.5 modules of
        // a "?2" module split 3 + 1) lets the counters and the lines drift
        // apart, and deleting the rest of the line later leaves the loop with
        // too few or negative counts.
        device = subtractCurrents(device, devicesGone);
        module = subtractCurrents(module, modulesGone);
    }

    // An option keeps its own count: it loses its share of the units that go
    // (an option on every unit loses one per unit, two per unit two).
    for (const Row &accessory : options) {
        const QVariant key = accessory.value(QStringLiteral("RowKey"));
        const qint32 optionQuantity = accessory.value(QStringLiteral("Quantity")).toInt();
        const qint32 kept = optionQuantity - optionUnitsGone(optionQuantity, lineQuantity, units);
        if (kept <= 0) {
            releaseSecondDraws(accessory, 0);
            db.exec(QStringLiteral("DELETE FROM Accessory WHERE rowid = ?"), {key});
            continue;
        }
        const CurrentDrawValues a = catalogueDraw(accessory.value(QStringLiteral("Accessory")).toString());
        const double current = multiplyCurrent(a.c2, kept);
        circuitDraw = addCurrents(circuitDraw, speakerSide ? current * voltage : current);
        db.exec(QStringLiteral("UPDATE Accessory SET Quantity = ? WHERE rowid = ?"), {kept, key});
        writeValues(db, "Accessory", QStringLiteral("rowid = ?"), key, a.times(kept));
        reduceAccessorySecondDraws(accessory, kept);
    }

    db.exec(QStringLiteral("UPDATE Parts SET Quantity = ?, CircuitDraw = ?, Device = ?, Module = ?, "
                           "SecondCircuitID = ?, SecondCircuitDraw = ? WHERE PartID = ?"),
            {m, circuitDraw, device, module, secondIds, secondDraws, snapshot.partId});
    writeValues(db, "Parts", QStringLiteral("PartID = ?"), snapshot.partId, values);
    // The line now books its new CircuitDraw; the rest leaves its circuit's chain.
    releaseLineDraw(snapshot.circuitId, vType,
                    subtractCurrents(line.value(QStringLiteral("CircuitDraw")).toDouble(), circuitDraw));
    unitsGoing_[snapshot.partId].insert(going.begin(), going.end());
    deleteBrought(broughtCircuits, broughtPowerSources);
    unitsGoing_.erase(snapshot.partId);
    ownership.closeUpUnits(snapshot.partId, going);
    project_.state().configurationChanged = true;
    endDeletion();
    work.commit();
}

} // namespace bvst
