#include "model/OwnershipDerivation.h"

#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"
#include "model/Ownership.h"
#include "model/PairingCollection.h"
#include "model/PanelChangingParts.h"
#include "model/PanelTemplate.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "model/SecondCircuitList.h"
#include "platform/Database.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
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

using CircuitRow = BroughtCircuitsLook::Circuit;

// One power source per unit, named by the supply's part number: the only
// line of the part number owns them when they number its units; otherwise
// every line of it may have brought each. Gives whether they were told.
bool tellSupplies(const std::vector<int> &sources, const std::vector<int> &lineIds, qint32 onlyLineQuantity,
                  std::vector<Ownership::Owned> &told)
{
    if (sources.empty() || lineIds.empty())
        return true;
    if (lineIds.size() == 1 && static_cast<qint64>(sources.size()) == onlyLineQuantity) {
        for (size_t i = 0; i < sources.size(); ++i)
            told.push_back({sources[i], {{lineIds.front(), static_cast<qint32>(i + 1)}}});
        return true;
    }
    std::vector<Ownership::Owner> owners;
    owners.reserve(lineIds.size());
    for (const int line : lineIds)
        owners.push_back({line, 0});
    for (const int source : sources)
        told.push_back({source, owners});
    return false;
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
        for (size_t i = 0; i < circuits_.size(); ++i)
            circuitAt_.emplace(circuits_[i].circuitId, i);
        for (const int id : OwnershipDerivation::panelCircuits(project))
            taken_.insert(id);
    }

    QStringList run()
    {
        ownership_.clear();
        secondLoop();
        supplies();
        broughtCircuits();
        ownership_.tellAll(circuitOwners_, powerSourceOwners_, unitRuns_);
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
    const CircuitRow *circuit(int circuitId) const
    {
        const auto found = circuitAt_.find(circuitId);
        return found == circuitAt_.end() ? nullptr : &circuits_[found->second];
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
        std::vector<const LineRow *> options;
        for (const LineRow &line : lines_)
            if (PanelChangingParts::isSecondLoopOption(line.partNumber))
                options.push_back(&line);
        const CircuitRow *loop = circuit(PanelChangingParts::SecondLoopCircuitId);
        if (options.empty() || !loop || !loop->name.startsWith("SLC"_L1) || taken_.count(loop->circuitId))
            return;
        taken_.insert(loop->circuitId);
        if (options.size() == 1) {
            circuitOwners_.push_back({loop->circuitId, {{options.front()->partId, 1}}});
            return;
        }
        std::vector<Ownership::Owner> owners;
        owners.reserve(options.size());
        for (const LineRow *option : options)
            owners.push_back({option->partId, 0});
        untold(options.front()->partNumber);
        circuitOwners_.push_back({loop->circuitId, owners});
    }

    void supplies()
    {
        std::map<QString, std::vector<const LineRow *>> byPart;
        for (const LineRow &line : lines_)
            if (category::isSupply(line.vType))
                byPart[line.partNumber].push_back(&line);
        if (byPart.empty())
            return;
        // The power sources by name, the panel's own left out.
        QHash<QString, std::vector<int>> sources;
        db_.forEachRow(
            u"SELECT PowerSourceID, PowerSource FROM PowerSource WHERE PowerSourceID <> 1 "
            "ORDER BY PowerSourceID"_s,
            {}, [&sources](const RowReader &row) { sources[row.text(1)].push_back(static_cast<int>(row.integer(0))); });
        for (const auto &[partNumber, supplyLines] : byPart) {
            std::vector<int> ids;
            ids.reserve(supplyLines.size());
            for (const LineRow *supply : supplyLines)
                ids.push_back(supply->partId);
            if (!tellSupplies(sources.value(partNumber), ids, supplyLines.front()->quantity, powerSourceOwners_))
                untold(partNumber);
        }
    }

    // A line that may have brought circuits: its look, and the lines that
    // look alike and stand alike, which may have brought the same circuits.
    struct Bringer {
        const LineRow *line;
        size_t group;
    };
    struct Group {
        BroughtCircuitsLook look;
        BroughtCircuitsLook::Line stand;
        std::vector<size_t> members; // bringers
        std::vector<int> circuits;   // those the group's lines may have brought
    };

    // Lines of one look that stand where its circuits would hang alike may
    // have brought the same circuits: each such group is matched against the
    // circuits once, so the work grows with the rows, not with their pairs.
    void groupBringers()
    {
        // A look depends on the part number and category code alone: each
        // part is looked up once, however many lines it has.
        std::map<std::pair<QString, QString>, std::optional<BroughtCircuitsLook>> looks;
        std::map<std::tuple<QString, QString, int, int>, size_t> groupOf;
        for (const LineRow &line : lines_) {
            if (category::isSupply(line.vType))
                continue;
            const auto [known, fresh] = looks.try_emplace({line.partNumber, line.vType});
            if (fresh && looks_)
                known->second = looks_(line.partNumber, line.vType);
            if (!known->second)
                continue;
            const BroughtCircuitsLook &look = *known->second;
            // Only where its circuits hang tells such lines apart.
            const BroughtCircuitsLook::Line stand{
                look.feed == BroughtCircuitsLook::Feed::LinesCircuit ? line.circuitId : 0,
                look.place == BroughtCircuitsLook::Place::LinesPowerSource ? line.powerSourceId : 0};
            const auto [group, added] = groupOf.try_emplace(
                {line.partNumber, line.vType, stand.circuitId, stand.powerSourceId}, groups_.size());
            if (added)
                groups_.push_back({look, stand, {}, {}});
            groups_[group->second].members.push_back(bringers_.size());
            bringers_.push_back({&line, group->second});
        }
    }

    void broughtCircuits()
    {
        groupBringers();
        // The circuits by the power source they stand on, and by the circuit that feeds them.
        std::unordered_map<int, std::vector<const CircuitRow *>> onSource;
        std::unordered_map<int, std::vector<const CircuitRow *>> fedBy;
        for (const CircuitRow &c : circuits_) {
            if (taken_.count(c.circuitId))
                continue;
            onSource[c.powerSourceId].push_back(&c);
            if (c.linkedCircuitId > 0)
                fedBy[c.linkedCircuitId].push_back(&c);
        }
        // The groups each circuit may have come from.
        std::map<int, std::vector<size_t>> candidates;
        for (size_t g = 0; g < groups_.size(); ++g) {
            Group &group = groups_[g];
            const QRegularExpression name = group.look.namePattern();
            const auto &near = group.look.feed == BroughtCircuitsLook::Feed::LinesCircuit
                ? fedBy[group.stand.circuitId]
                : onSource[group.look.powerSourceFor(group.stand)];
            for (const CircuitRow *c : near)
                if (group.look.mayHaveBrought(name, group.stand, *c)) {
                    group.circuits.push_back(c->circuitId);
                    candidates[c->circuitId].push_back(g);
                }
        }
        // The lines each circuit may have come from, less those that stand
        // on what hangs from it: no line brought what it hangs from itself.
        std::map<int, std::vector<size_t>> bringersOf;
        for (const auto &[circuitId, from] : candidates) {
            std::vector<size_t> &lines = bringersOf[circuitId];
            for (const size_t g : from)
                lines.insert(lines.end(), groups_[g].members.begin(), groups_[g].members.end());
            if (lines.size() < 2)
                continue;
            const std::set<int> below = hangingFrom(circuitId, candidates, fedBy);
            std::vector<size_t> possible = lines;
            std::erase_if(possible, [&](size_t b) { return below.count(bringers_[b].line->circuitId) > 0; });
            // Where every one of them stands on what hangs from it, the
            // configuration holds such a ring already: they stay as they are.
            if (!possible.empty())
                lines = possible;
        }
        // A circuit is one line's own when only that line may have brought it.
        for (const Group &group : groups_) {
            for (const size_t b : group.members) {
                const LineRow &line = *bringers_[b].line;
                std::vector<int> own;
                bool shared = false;
                for (const int circuitId : group.circuits) {
                    const std::vector<size_t> &lines = bringersOf[circuitId];
                    if (std::find(lines.begin(), lines.end(), b) == lines.end())
                        continue;
                    if (lines.size() == 1)
                        own.push_back(circuitId);
                    else
                        shared = true;
                }
                if (own.empty() && !shared)
                    continue; // none of its circuits is left
                tellLine(line, group.look, own, shared);
            }
        }
        for (const auto &[circuitId, lines] : bringersOf) {
            if (lines.size() < 2)
                continue;
            std::vector<Ownership::Owner> owners;
            for (const size_t b : lines) {
                owners.push_back({bringers_[b].line->partId, 0});
                untold(bringers_[b].line->partNumber);
            }
            std::sort(owners.begin(), owners.end());
            circuitOwners_.push_back({circuitId, owners});
        }
    }

    // The circuits that surely hang from a circuit: those it feeds, and what
    // the lines standing on any of them surely brought, all the way down.
    std::set<int> hangingFrom(int circuitId, const std::map<int, std::vector<size_t>> &candidates,
                              std::unordered_map<int, std::vector<const CircuitRow *>> &fedBy)
    {
        if (linesOn_.empty()) {
            for (const LineRow &line : lines_)
                linesOn_[line.circuitId].push_back(&line);
            // Only what a line surely brought: a circuit no other line may
            // have brought, a power source or loop told to it alone.
            for (const auto &[id, from] : candidates)
                if (from.size() == 1 && groups_[from.front()].members.size() == 1)
                    surelyBrought_[bringers_[groups_[from.front()].members.front()].line->partId].push_back(id);
            std::unordered_map<int, std::vector<int>> sourceCircuits;
            for (const CircuitRow &c : circuits_)
                sourceCircuits[c.powerSourceId].push_back(c.circuitId);
            for (const Ownership::Owned &source : powerSourceOwners_)
                if (source.owners.size() == 1)
                    for (const int id : sourceCircuits[source.id])
                        surelyBrought_[source.owners.front().partId].push_back(id);
            for (const Ownership::Owned &circuit : circuitOwners_)
                if (circuit.owners.size() == 1)
                    surelyBrought_[circuit.owners.front().partId].push_back(circuit.id);
        }
        std::set<int> below;
        std::vector<int> toDo{circuitId};
        while (!toDo.empty()) {
            const int at = toDo.back();
            toDo.pop_back();
            const auto reach = [&](int id) {
                if (below.insert(id).second)
                    toDo.push_back(id);
            };
            for (const CircuitRow *fed : fedBy[at])
                reach(fed->circuitId);
            for (const LineRow *line : linesOn_[at])
                for (const int id : surelyBrought_[line->partId])
                    reach(id);
        }
        return below;
    }

    // The circuits only this line may have brought (`own`), and whether
    // others it may have brought may also be another line's.
    void tellLine(const LineRow &line, const BroughtCircuitsLook &look, const std::vector<int> &own, bool shared)
    {
        const qint64 units = line.quantity;
        const auto count = static_cast<qint64>(own.size());
        const qint64 a = std::max(look.classA, 0);
        const qint64 b = std::max(look.classB, 0);
        // Units of both wirings: each Class B unit brings the difference more.
        const qint64 fewest = units * std::min(a, b);
        const qint64 most = units * std::max(a, b);
        const qint64 step = std::max<qint64>(std::abs(b - a), 1);
        const bool fits = !shared && count >= fewest && count <= most && (count - fewest) % step == 0;
        int perUnit = 0;
        if (fits && units > 0)
            perUnit = count == units * b ? look.classB : count == units * a ? look.classA : 0;
        if (perUnit > 0) {
            for (size_t i = 0; i < own.size(); ++i)
                circuitOwners_.push_back(
                    {own[i], {{line.partId, static_cast<qint32>(1 + i / static_cast<size_t>(perUnit))}}});
            unitSecondCircuits(line, look, own, perUnit);
        } else {
            for (const int circuitId : own)
                circuitOwners_.push_back({circuitId, {{line.partId, 0}}});
        }
        if (fits)
            markBrought(own, line.partNumber);
        else
            untold(line.partNumber);
    }

    // The second circuit each unit draws from, where the line tells it.
    void unitSecondCircuits(const LineRow &line, const BroughtCircuitsLook &look, const std::vector<int> &circuits,
                            int perUnit)
    {
        if (!look.unitsDrawSecondCircuit || line.secondIds.isEmpty() || line.quantity < 1)
            return;
        const SecondCircuitList list = SecondCircuitList::parse(line.secondIds, line.secondDraws);
        if (list.pairs.size() == 1) {
            unitRuns_.push_back({line.partId, 1, line.quantity, list.pairs.front().circuitId});
            return;
        }
        const CatalogueLookup *catalogue = project_.catalogue();
        if (!look.fedBySecondCircuit || !catalogue)
            return;
        // Each unit's circuits are fed by the circuit that unit draws from.
        std::map<qint32, int> drawsFrom;
        std::map<int, qint64> unitsOn;
        for (size_t i = 0; i < circuits.size(); ++i) {
            const auto unit = static_cast<qint32>(1 + i / static_cast<size_t>(perUnit));
            const CircuitRow *brought = circuit(circuits[i]);
            const int feed = brought ? brought->linkedCircuitId : 0;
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
            unitRuns_.push_back({line.partId, unit, unit, circuitId});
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
        const std::vector<SpeakerStrobeRecord> &all = records.records();
        std::map<int, std::vector<const SpeakerStrobeRecord *>> byLine;
        for (const SpeakerStrobeRecord &record : all) {
            byLine[record.strobeId].push_back(&record);
            if (record.speakerId != record.strobeId)
                byLine[record.speakerId].push_back(&record);
        }
        QHash<QString, PairingCollection::RecordOptions> told; // by record key
        std::set<QString> unknown;
        for (const QString &option : names) {
            QHash<QString, std::optional<qint32>> share; // by record key
            for (const SpeakerStrobeRecord &record : all)
                share[record.keyId] = std::nullopt;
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
                    told[record.keyId].options.push_back({option, *value});
                }
            }
        }
        for (const SpeakerStrobeRecord &record : all) {
            PairingCollection::RecordOptions &options = told[record.keyId];
            if (unknown.count(record.keyId))
                options = {{}, false};
        }
        records.setOptions(told);
    }

    Project &project_;
    Database &db_;
    const OwnershipDerivation::Looks &looks_;
    Ownership ownership_;
    std::vector<LineRow> lines_;
    std::vector<CircuitRow> circuits_;
    std::unordered_map<int, size_t> circuitAt_;
    std::set<int> taken_; // the panel's own circuits and the second loop
    std::vector<Bringer> bringers_;
    std::vector<Group> groups_;
    std::vector<Ownership::Owned> circuitOwners_;
    std::vector<Ownership::Owned> powerSourceOwners_;
    std::vector<Ownership::UnitRun> unitRuns_;
    QStringList untold_;
    // Made when first asked (hangingFrom).
    std::unordered_map<int, std::vector<const LineRow *>> linesOn_;
    std::unordered_map<int, std::vector<int>> surelyBrought_;
};

} // namespace

std::set<int> OwnershipDerivation::panelCircuits(const Project &project)
{
    std::set<int> ids;
    if (const std::optional<PanelTemplate> panel = PanelTemplate::loadForPanel(project.state().panelPartNumber))
        for (const PanelTemplate::Circuit &circuit : panel->circuits)
            ids.insert(circuit.circuitId);
    return ids;
}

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
    std::vector<int> sources;
    db.forEachRow(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = ? AND PowerSourceID <> 1 "
                  "ORDER BY PowerSourceID"_s,
                  {partNumber},
                  [&sources](const RowReader &row) { sources.push_back(static_cast<int>(row.integer(0))); });
    for (const int source : sources)
        ownership.forgetPowerSource(source);
    std::vector<Ownership::Owned> told;
    tellSupplies(sources, ids, quantity, told);
    for (const Ownership::Owned &source : told)
        ownership.setPowerSourceOwners(source.id, source.owners);
}

QStringList OwnershipDerivation::derive(Project &project, const Looks &looks)
{
    ProjectWork work(project);
    QStringList open = Derivation(project, looks).run();
    work.commit();
    return open;
}

} // namespace bvst
