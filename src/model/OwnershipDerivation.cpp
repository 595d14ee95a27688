#include "model/OwnershipDerivation.h"

#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"
#include "model/Ownership.h"
#include "model/PanelChangingParts.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "model/SecondCircuitList.h"
#include "platform/Database.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

struct LineRow {
    int partId = 0;
    QString partNumber;
    QString vType;
    int circuitId = 0;
    int powerSourceId = 0;
    qint32 quantity = 0;
    QString secondIds;
    QString secondDraws;
};

struct CircuitRow {
    int circuitId = 0;
    int powerSourceId = 0;
    QString name;
    double max = 0.0;
    int linkedCircuitId = 0;
};

// One power source per unit, named by the supply's part number: the only
// line of the part number owns them when they number its units. Gives
// whether they were told.
bool tellSupplies(Database &db, Ownership &ownership, const QString &partNumber, const std::vector<int> &lineIds,
                  qint32 onlyLineQuantity)
{
    std::vector<int> sources;
    db.forEachRow(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = ? AND PowerSourceID <> 1 "
                  "ORDER BY PowerSourceID"_s,
                  {partNumber},
                  [&sources](const RowReader &row) { sources.push_back(static_cast<int>(row.integer(0))); });
    if (sources.empty() || lineIds.empty())
        return true;
    if (lineIds.size() == 1 && static_cast<qint64>(sources.size()) == onlyLineQuantity) {
        ownership.bringPowerSources(lineIds.front(), 1, sources);
        return true;
    }
    std::vector<Ownership::Owner> owners;
    owners.reserve(lineIds.size());
    for (const int line : lineIds)
        owners.push_back({line, 0});
    for (const int source : sources)
        ownership.setPowerSourceOwners(source, owners);
    return false;
}

bool sameCapacity(double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); }

QRegularExpression namePattern(const BroughtCircuitsLook &look)
{
    QString pattern = u"^"_s + QRegularExpression::escape(look.kind) + u" [0-9]+"_s;
    if (!look.suffix.isEmpty())
        pattern += u" "_s + QRegularExpression::escape(look.suffix);
    return QRegularExpression(pattern + u"$"_s);
}

bool mayHaveBrought(const BroughtCircuitsLook &look, const QRegularExpression &name, const LineRow &line,
                    const CircuitRow &circuit)
{
    if (!name.match(circuit.name).hasMatch())
        return false;
    const int place = look.place == BroughtCircuitsLook::Place::Panel ? 1 : line.powerSourceId;
    if (circuit.powerSourceId != place)
        return false;
    switch (look.feed) {
    case BroughtCircuitsLook::Feed::Own:
        if (circuit.linkedCircuitId > 0)
            return false;
        break;
    case BroughtCircuitsLook::Feed::AnyCircuit:
        if (circuit.linkedCircuitId < 1)
            return false;
        break;
    case BroughtCircuitsLook::Feed::LinesCircuit:
        if (circuit.linkedCircuitId != line.circuitId)
            return false;
        break;
    }
    return std::any_of(look.capacities.begin(), look.capacities.end(),
                       [&circuit](double capacity) { return sameCapacity(circuit.max, capacity); });
}

class Derivation {
public:
    Derivation(Project &project, const OwnershipDerivation::Looks &looks)
        : project_(project), db_(project.database()), looks_(looks), ownership_(project)
    {
        db_.forEachRow(u"SELECT Parts.PartID, Parts.PartNumber, Parts.VType, Parts.CircuitID, "
                       "IFNULL(Circuit.PowerSourceID, 0), Parts.Quantity, Parts.SecondCircuitID, "
                       "Parts.SecondCircuitDraw FROM Parts LEFT JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID "
                       "ORDER BY Parts.PartID"_s,
                       {}, [this](const RowReader &row) {
                           lines_.push_back({static_cast<int>(row.integer(0)), row.text(1), row.text(2),
                                             static_cast<int>(row.integer(3)), static_cast<int>(row.integer(4)),
                                             static_cast<qint32>(row.integer(5)), row.text(6), row.text(7)});
                       });
        db_.forEachRow(u"SELECT CircuitID, PowerSourceID, Circuit, Max, LinkedCircuitID FROM Circuit "
                       "ORDER BY CircuitID"_s,
                       {}, [this](const RowReader &row) {
                           circuits_.push_back({static_cast<int>(row.integer(0)), static_cast<int>(row.integer(1)),
                                                row.text(2), row.real(3), static_cast<int>(row.integer(4))});
                       });
    }

    QStringList run()
    {
        ownership_.clear();
        secondLoop();
        supplies();
        broughtCircuits();
        pairingOptions();
        return untold_;
    }

private:
    // The part's brought circuits or power sources cannot be given to one line.
    void untold(const QString &partNumber)
    {
        if (!untold_.contains(partNumber))
            untold_ << partNumber;
    }
    const LineRow *line(int partId) const
    {
        const auto found =
            std::find_if(lines_.begin(), lines_.end(), [partId](const LineRow &l) { return l.partId == partId; });
        return found == lines_.end() ? nullptr : &*found;
    }
    // As the add marks them: the circuit was brought by the part.
    void markBrought(const std::vector<int> &circuitIds, const QString &partNumber)
    {
        for (const int id : circuitIds)
            db_.exec(u"UPDATE Circuit SET ModuleAdd = ?, Locked = 0 WHERE CircuitID = ?"_s, {partNumber, id});
    }

    // The option's loop is the fixed circuit its add made.
    void secondLoop()
    {
        std::vector<int> options;
        for (const LineRow &line : lines_)
            if (PanelChangingParts::isSecondLoopOption(line.partNumber))
                options.push_back(line.partId);
        const auto loop = std::find_if(circuits_.begin(), circuits_.end(), [](const CircuitRow &c) {
            return c.circuitId == PanelChangingParts::SecondLoopCircuitId && c.name.startsWith("SLC"_L1);
        });
        if (options.empty() || loop == circuits_.end())
            return;
        taken_.insert(loop->circuitId);
        if (options.size() == 1) {
            ownership_.setCircuitOwners(loop->circuitId, {{options.front(), 1}});
            return;
        }
        std::vector<Ownership::Owner> owners;
        owners.reserve(options.size());
        for (const int option : options)
            owners.push_back({option, 0});
        untold(line(options.front())->partNumber);
        ownership_.setCircuitOwners(loop->circuitId, owners);
    }

    void supplies()
    {
        std::map<QString, std::vector<const LineRow *>> byPart;
        for (const LineRow &line : lines_)
            if (category::isSupply(line.vType))
                byPart[line.partNumber].push_back(&line);
        for (const auto &[partNumber, supplyLines] : byPart) {
            std::vector<int> ids;
            for (const LineRow *supply : supplyLines)
                ids.push_back(supply->partId);
            if (!tellSupplies(db_, ownership_, partNumber, ids, supplyLines.front()->quantity))
                untold(partNumber);
        }
    }

    void broughtCircuits()
    {
        struct Bringer {
            const LineRow *line;
            BroughtCircuitsLook look;
        };
        std::vector<Bringer> bringers;
        // A look depends on the part number and category code alone: each
        // part is looked up once, however many lines it has.
        std::map<std::pair<QString, QString>, std::optional<BroughtCircuitsLook>> looks;
        for (const LineRow &line : lines_) {
            if (category::isSupply(line.vType))
                continue;
            const auto [known, fresh] = looks.try_emplace({line.partNumber, line.vType});
            if (fresh && looks_)
                known->second = looks_(line.partNumber, line.vType);
            if (known->second)
                bringers.push_back({&line, *known->second});
        }
        // The lines each circuit may have come from.
        std::map<int, std::vector<size_t>> candidates;
        for (size_t b = 0; b < bringers.size(); ++b) {
            const QRegularExpression name = namePattern(bringers[b].look);
            for (const CircuitRow &circuit : circuits_)
                if (!taken_.count(circuit.circuitId)
                    && mayHaveBrought(bringers[b].look, name, *bringers[b].line, circuit))
                    candidates[circuit.circuitId].push_back(b);
        }
        for (size_t b = 0; b < bringers.size(); ++b) {
            const Bringer &bringer = bringers[b];
            std::vector<int> own;
            bool shared = false;
            for (const auto &[circuitId, from] : candidates) {
                if (std::find(from.begin(), from.end(), b) == from.end())
                    continue;
                if (from.size() == 1)
                    own.push_back(circuitId);
                else
                    shared = true;
            }
            if (own.empty() && !shared)
                continue; // none of its circuits is left
            const qint64 units = bringer.line->quantity;
            const auto count = static_cast<qint64>(own.size());
            const qint64 a = std::max(bringer.look.classA, 0);
            const qint64 b2 = std::max(bringer.look.classB, 0);
            // Units of both wirings: each Class B unit brings the difference more.
            const qint64 fewest = units * std::min(a, b2);
            const qint64 most = units * std::max(a, b2);
            const qint64 step = std::max<qint64>(std::abs(b2 - a), 1);
            const bool fits = !shared && count >= fewest && count <= most && (count - fewest) % step == 0;
            int perUnit = 0;
            if (fits && units > 0)
                perUnit = count == units * b2 ? bringer.look.classB : count == units * a ? bringer.look.classA : 0;
            if (perUnit > 0) {
                ownership_.bringCircuits(bringer.line->partId, 1, perUnit, own);
                unitSecondCircuits(bringer, own, perUnit);
            } else {
                for (const int circuitId : own)
                    ownership_.setCircuitOwners(circuitId, {{bringer.line->partId, 0}});
            }
            if (fits)
                markBrought(own, bringer.line->partNumber);
            else
                untold(bringer.line->partNumber);
        }
        for (const auto &[circuitId, from] : candidates) {
            if (from.size() < 2)
                continue;
            std::vector<Ownership::Owner> owners;
            for (const size_t b : from) {
                owners.push_back({bringers[b].line->partId, 0});
                untold(bringers[b].line->partNumber);
            }
            ownership_.setCircuitOwners(circuitId, owners);
        }
    }

    // The second circuit each unit draws from, where the line tells it.
    template <typename Bringer>
    void unitSecondCircuits(const Bringer &bringer, const std::vector<int> &circuits, int perUnit)
    {
        const LineRow &line = *bringer.line;
        if (!bringer.look.unitsDrawSecondCircuit || line.secondIds.isEmpty())
            return;
        const SecondCircuitList list = SecondCircuitList::parse(line.secondIds, line.secondDraws);
        if (list.pairs.size() == 1) {
            ownership_.setUnitSecondCircuit(line.partId, 1, line.quantity, list.pairs.front().circuitId);
            return;
        }
        const CatalogueLookup *catalogue = project_.catalogue();
        if (!bringer.look.fedBySecondCircuit || !catalogue)
            return;
        // Each unit's circuits are fed by the circuit that unit draws from.
        std::map<qint32, int> drawsFrom;
        std::map<int, qint64> unitsOn;
        for (size_t i = 0; i < circuits.size(); ++i) {
            const auto unit = static_cast<qint32>(1 + i / static_cast<size_t>(perUnit));
            const auto circuit = std::find_if(circuits_.begin(), circuits_.end(),
                                              [id = circuits[i]](const CircuitRow &c) { return c.circuitId == id; });
            const int feed = circuit == circuits_.end() ? 0 : circuit->linkedCircuitId;
            const auto known = drawsFrom.find(unit);
            if (known != drawsFrom.end() && known->second != feed)
                return;
            if (known == drawsFrom.end()) {
                drawsFrom[unit] = feed;
                ++unitsOn[feed];
            }
        }
        // Each circuit of the list carries exactly the draw of the units told to it.
        const MicroUnits unitDraw =
            MicroUnits::from(catalogue->currentDraw(line.partNumber, QString(), QString(), true).c2);
        std::map<int, MicroUnits> listed;
        for (const SecondCircuitList::Pair &pair : list.pairs)
            listed[pair.circuitId] = listed[pair.circuitId] + MicroUnits::from(pair.draw);
        for (const auto &[circuitId, units] : unitsOn)
            if (!listed.count(circuitId) || listed[circuitId] != unitDraw * units)
                return;
        if (listed.size() != unitsOn.size())
            return;
        for (const auto &[unit, circuitId] : drawsFrom)
            ownership_.setUnitSecondCircuit(line.partId, unit, 1, circuitId);
    }

    // Each record's options, where the lines' option rows leave one way to
    // share them among the records that name each line.
    void pairingOptions()
    {
        PairingCollection &records = project_.speakerStrobeEntries();
        if (records.empty())
            return;
        std::map<int, std::map<QString, qint32>> lineOptions; // by PartID
        std::set<QString> names;
        db_.forEachRow(u"SELECT Accessory.PartID, Accessory.Accessory, Accessory.Quantity FROM Accessory "
                       "INNER JOIN Parts ON Accessory.PartID = Parts.PartID WHERE Parts.VType = 'NASPKERSTRBE' "
                       "AND Accessory.Accessory NOT LIKE '@%' ORDER BY Accessory.rowid"_s,
                       {}, [&](const RowReader &row) {
                           lineOptions[static_cast<int>(row.integer(0))][row.text(1)] +=
                               static_cast<qint32>(row.integer(2));
                           names.insert(row.text(1));
                       });
        const std::vector<SpeakerStrobeRecord> all = records.records();
        std::map<QString, std::vector<PairingOption>> told; // by record key
        std::set<QString> unknown;
        for (const QString &option : names) {
            std::map<QString, std::optional<qint32>> share; // by record key
            std::map<int, std::vector<const SpeakerStrobeRecord *>> byLine;
            for (const SpeakerStrobeRecord &record : all) {
                share[record.keyId] = std::nullopt;
                byLine[record.strobeId].push_back(&record);
                if (record.speakerId != record.strobeId)
                    byLine[record.speakerId].push_back(&record);
            }
            // A line's option rows are the sum of its records' options. A
            // record may carry more of an option than it has units (the Edit
            // dialog sets an option's count freely), so what is left on a line
            // tells a record only when it is the line's one open record, or
            // when nothing is left. Only when that tells no more is a line
            // whose rest fills its open records' units taken as one option a
            // unit, as the program shares a group's options among its records.
            bool contradiction = false;
            bool guessed = false; // a line checks a guess once all its records are told
            const auto tell = [&](bool byUnits) {
                for (const auto &[partId, lineRecords] : byLine) {
                    const auto found = lineOptions.find(partId);
                    const qint32 onLine = found == lineOptions.end() ? 0 : found->second[option];
                    qint64 known = 0;
                    qint64 room = 0;
                    std::vector<const SpeakerStrobeRecord *> open;
                    for (const SpeakerStrobeRecord *record : lineRecords) {
                        if (const std::optional<qint32> &value = share[record->keyId]) {
                            known += *value;
                        } else {
                            open.push_back(record);
                            room += record->qty;
                        }
                    }
                    const qint64 rest = onLine - known;
                    if (rest < 0 || (guessed && open.empty() && rest != 0)) {
                        contradiction = true;
                        return false;
                    }
                    if (open.empty())
                        continue;
                    if (open.size() == 1 || rest == 0 || (byUnits && rest == room)) {
                        guessed = guessed || (byUnits && open.size() > 1 && rest != 0);
                        for (const SpeakerStrobeRecord *record : open)
                            share[record->keyId] = static_cast<qint32>(open.size() == 1 ? rest
                                                                           : rest == 0  ? 0
                                                                                        : record->qty);
                        return true;
                    }
                }
                return false;
            };
            while (!contradiction && (tell(false) || tell(true))) { }
            for (const SpeakerStrobeRecord &record : all) {
                const std::optional<qint32> &value = share[record.keyId];
                if (contradiction || !value) {
                    unknown.insert(record.keyId);
                } else if (*value > 0) {
                    told[record.keyId].push_back({option, *value});
                }
            }
        }
        for (const SpeakerStrobeRecord &record : all) {
            const bool known = !unknown.count(record.keyId);
            records.setOptions(record.keyId, known ? told[record.keyId] : std::vector<PairingOption>{}, known);
        }
    }

    Project &project_;
    Database &db_;
    const OwnershipDerivation::Looks &looks_;
    Ownership ownership_;
    std::vector<LineRow> lines_;
    std::vector<CircuitRow> circuits_;
    std::set<int> taken_;
    QStringList untold_;
};

} // namespace

void OwnershipDerivation::retellSupplies(Project &project, const QString &partNumber)
{
    Database &db = project.database();
    Ownership ownership(project);
    std::vector<int> ids;
    qint32 quantity = 0;
    db.forEachRow(u"SELECT PartID, Quantity, VType FROM Parts WHERE PartNumber = ? ORDER BY PartID"_s, {partNumber},
                  [&](const RowReader &row) {
                      if (!category::isSupply(row.text(2)))
                          return;
                      ids.push_back(static_cast<int>(row.integer(0)));
                      quantity = static_cast<qint32>(row.integer(1));
                  });
    for (const Row &row : db.rows(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = ?"_s, {partNumber}))
        ownership.forgetPowerSource(row.value(u"PowerSourceID"_s).toInt());
    tellSupplies(db, ownership, partNumber, ids, quantity);
}

QStringList OwnershipDerivation::derive(Project &project, const Looks &looks)
{
    ProjectWork work(project);
    QStringList open = Derivation(project, looks).run();
    work.commit();
    return open;
}

} // namespace bvst
