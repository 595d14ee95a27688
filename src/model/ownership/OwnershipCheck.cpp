#include "model/ownership/OwnershipCheck.h"

#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"
#include "model/PairingCollection.h"
#include "model/PanelChangingParts.h"
#include "model/Project.h"
#include "model/SecondCircuitList.h"
#include "model/ownership/Ownership.h"
#include "model/ownership/SaveFileOwnership.h"
#include "platform/Database.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// A circuit claimed for a line: the unit it is claimed for (0 when that
// cannot be told), the circuit that feeds it, and whether the line alone is
// named for it (it then surely holds it; else it may).
struct HeldCircuit {
    qint32 unit = 0;
    int fedBy = 0;
    bool alone = false;
};

// What is claimed for a line: its own things by unit, and whether it is
// named among several lines for anything.
struct Claimed {
    std::map<qint32, int> circuitsPerUnit;
    std::map<qint32, int> powerSourcesPerUnit;
    int circuits = 0;
    int circuitsAlone = 0;
    int powerSources = 0;
    bool sharesCircuits = false;
    bool sharesPowerSources = false;
    std::vector<HeldCircuit> held;
};

struct LineFacts {
    QString partNumber;
    QString vType;
    qint32 quantity = 0;
    BroughtCircuitsLook::Line stand;
    QString secondIds;
    QString secondDraws;
    Claimed claimed;
};

struct CircuitFacts {
    BroughtCircuitsLook::Circuit circuit;
    QString moduleAdd;
};

constexpr int PanelPowerSourceId = 1;

} // namespace

class OwnershipCheck::Rows {
public:
    Rows(Project &project, const OwnershipDerivation::Looks &looks)
        : project_(project), db_(project.database()), looks_(looks)
    {
        readRows();
    }

    QString run()
    {
        readOwnership();
        tally();
        for (const auto step : {&Rows::powerSources, &Rows::markedCircuits, &Rows::lines, &Rows::unitSecondCircuits,
                                &Rows::pairingOptions}) {
            QString finding = (this->*step)();
            if (!finding.isEmpty())
                return finding;
        }
        return {};
    }

    // Each claim alone, before anything is written: each names a thing once
    // and lines that exist, each unit is one of its line's (none where
    // several lines are named), and each line is one whose part brings such
    // a thing, and a circuit marked as brought by a part is claimed; the
    // runs of a line's units cover its units once, on circuits it draws
    // from, for units that brought circuits of their own (which the file has
    // as many of). Each claim is looked at once, and no run is walked.
    QString bounds(const SaveFileOwnership::Recorded &recorded)
    {
        for (const auto &[group, members] : recorded.groups)
            if (members.size() < 2)
                return u"owner group %1 names fewer than two lines"_s.arg(group);
        std::unordered_map<int, qint64> ownCircuits; // by line: claimed for one of its units alone
        for (const bool circuits : {false, true})
            if (QString found = claimsFault(recorded, circuits, ownCircuits); !found.isEmpty())
                return found;

        std::unordered_set<int> told;
        for (const SaveFileOwnership::Recorded::Units &units : recorded.unitSecondCircuits) {
            const auto line = lines_.find(units.partId);
            if (line == lines_.end())
                return u"units of line %1, which is not there, draw from second circuits"_s.arg(units.partId);
            if (!told.insert(units.partId).second)
                return u"the second circuits of the units of line %1 are told twice"_s.arg(units.partId);
            const qint32 quantity = line->second.quantity;
            // Every unit brought a circuit of its own; a line said to have more
            // units than that is not walked at all.
            if (quantity > ownCircuits[units.partId])
                return u"line %1 has %2 units but circuits of their own for %3"_s.arg(units.partId)
                    .arg(quantity)
                    .arg(ownCircuits[units.partId]);
            std::unordered_set<int> secondCircuits;
            for (const SecondCircuitList::Pair &pair :
                 SecondCircuitList::parse(line->second.secondIds, line->second.secondDraws).pairs)
                secondCircuits.insert(pair.circuitId);
            std::vector<Ownership::UnitRun> runs = units.runs;
            std::ranges::sort(runs, {}, &Ownership::UnitRun::first);
            const auto notOnce = [&units] {
                return u"the units of line %1 are not told once each"_s.arg(units.partId);
            };
            qint64 next = 1;
            for (const Ownership::UnitRun &run : runs) {
                if (run.first != next || run.last > quantity)
                    return notOnce();
                if (!secondCircuits.count(run.circuitId))
                    return u"units of line %1 are told to draw from circuit %2, which is not among its second circuits"_s
                        .arg(units.partId)
                        .arg(run.circuitId);
                next = qint64{run.last} + 1;
            }
            if (next != qint64{quantity} + 1)
                return notOnce();
        }

        const PairingCollection &records = project_.speakerStrobeEntries();
        const bool optionsOfEach = static_cast<qsizetype>(records.count()) == recorded.options.size()
            && std::ranges::all_of(records, [&recorded](const SpeakerStrobeRecord &record) {
                                       return recorded.options.contains(record.keyId);
                                   });
        return optionsOfEach ? QString() : u"the options are not told for each pairing record"_s;
    }

private:
    // The claims on circuits (or power sources), as bounds looks at them; a
    // group's lines left out are its own and leave two of them at the least.
    QString claimsFault(const SaveFileOwnership::Recorded &recorded, bool circuits,
                        std::unordered_map<int, qint64> &ownCircuits)
    {
        std::unordered_set<int> claimed;
        for (const SaveFileOwnership::Recorded::Claim &claim : circuits ? recorded.circuits : recorded.powerSources) {
            const QString named = u"%1 %2"_s.arg(circuits ? u"circuit"_s : u"power source"_s).arg(claim.id);
            const auto ownerFault = [&](const Ownership::Owner &owner, bool several) -> QString {
                const auto line = lines_.find(owner.partId);
                if (line == lines_.end())
                    return u"%1 is claimed for line %2, which is not there"_s.arg(named).arg(owner.partId);
                if (owner.unit > line->second.quantity)
                    return u"%1 is claimed for unit %2 of line %3, beyond its quantity of %4"_s.arg(named)
                        .arg(owner.unit)
                        .arg(owner.partId)
                        .arg(line->second.quantity);
                if (several && owner.unit != 0)
                    return u"%1 is claimed for a unit of one of several lines"_s.arg(named);
                if (circuits ? !canBringCircuit(owner.partId, claim.id) : !canBringPowerSource(owner.partId, claim.id))
                    return u"%1 is claimed for line %2, %3"_s.arg(named)
                        .arg(owner.partId)
                        .arg(circuits ? u"whose part brings no such circuit"_s
                                      : u"which brings no such power source"_s);
                if (circuits && !several && owner.unit > 0)
                    ++ownCircuits[owner.partId];
                return {};
            };
            if (!claimed.insert(claim.id).second)
                return named + u" is claimed twice"_s;
            if (claim.group == 0) {
                for (const Ownership::Owner &owner : claim.owners)
                    if (QString fault = ownerFault(owner, claim.owners.size() > 1); !fault.isEmpty())
                        return fault;
                continue;
            }
            const auto group = recorded.groups.find(claim.group);
            if (group == recorded.groups.end())
                return u"%1 is claimed for owner group %2, which is not there"_s.arg(named).arg(claim.group);
            size_t leftOut = 0;
            for (const int partId : group->second) {
                if (std::ranges::binary_search(claim.except, partId))
                    ++leftOut;
                else if (QString fault = ownerFault({partId, 0}, true); !fault.isEmpty())
                    return fault;
            }
            if (leftOut != claim.except.size() || group->second.size() - leftOut < 2)
                return u"%1 leaves out lines that owner group %2 does not have, or all but one"_s.arg(named).arg(
                    claim.group);
        }
        if (circuits)
            for (const auto &[id, partNumber] : recorded.moduleAdds)
                if (!claimed.count(id))
                    return u"circuit %1 was brought by a %2 but is claimed for no line"_s.arg(id).arg(partNumber);
        return {};
    }

    bool canBringCircuit(int partId, int circuitId)
    {
        const auto line = lines_.find(partId);
        const auto c = circuits_.find(circuitId);
        return line != lines_.end() && c != circuits_.end() && !panelCircuits_.count(circuitId)
            && canBring(line->second, c->second);
    }

    bool canBringPowerSource(int partId, int powerSourceId)
    {
        const auto line = lines_.find(partId);
        const auto source = powerSources_.find(powerSourceId);
        return line != lines_.end() && source != powerSources_.end() && powerSourceId != PanelPowerSourceId
            && category::isSupply(line->second.vType) && line->second.partNumber == source->second;
    }

    void readRows()
    {
        db_.forEachRow(u"SELECT Parts.PartID, Parts.PartNumber, Parts.VType, Parts.Quantity, Parts.CircuitID, "
                       "IFNULL(Circuit.PowerSourceID, 0), Parts.SecondCircuitID, Parts.SecondCircuitDraw FROM Parts "
                       "LEFT JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID"_s,
                       {}, [this](const RowReader &row) {
                           LineFacts &line = lines_[static_cast<int>(row.integer(0))];
                           line.partNumber = row.text(1);
                           line.vType = row.text(2);
                           line.quantity = static_cast<qint32>(row.integer(3));
                           line.stand = {static_cast<int>(row.integer(4)), static_cast<int>(row.integer(5))};
                           line.secondIds = row.text(6);
                           line.secondDraws = row.text(7);
                       });
        db_.forEachRow(u"SELECT CircuitID, PowerSourceID, Circuit, Max, LinkedCircuitID, ModuleAdd FROM Circuit"_s, {},
                       [this](const RowReader &row) {
                           const int id = static_cast<int>(row.integer(0));
                           circuits_[id] = {{id, static_cast<int>(row.integer(1)), row.text(2), row.real(3),
                                             static_cast<int>(row.integer(4))},
                                            row.text(5)};
                       });
        db_.forEachRow(u"SELECT PowerSourceID, PowerSource FROM PowerSource"_s, {},
                       [this](const RowReader &row) { powerSources_[static_cast<int>(row.integer(0))] = row.text(1); });
        panelCircuits_ = OwnershipDerivation::panelCircuits(project_);
    }

    // Who brought what as it stands now; the circuits' marks were written with it.
    void readOwnership()
    {
        for (auto &[partId, line] : lines_)
            line.claimed = {};
        circuitOwners_.clear();
        powerSourceOwners_.clear();
        unitSeconds_.clear();
        db_.forEachRow(u"SELECT CircuitID, ModuleAdd FROM Circuit"_s, {}, [this](const RowReader &row) {
            const auto c = circuits_.find(static_cast<int>(row.integer(0)));
            if (c != circuits_.end())
                c->second.moduleAdd = row.text(1);
        });
        // Through the records' own reading: the things naming one group share its lines.
        const Ownership ownership(project_);
        for (Ownership::Owned &thing : ownership.circuits())
            circuitOwners_.emplace(thing.id, std::move(thing.owners));
        for (Ownership::Owned &thing : ownership.powerSources())
            powerSourceOwners_.emplace(thing.id, std::move(thing.owners));
        db_.forEachRow(u"SELECT PartID, Unit, CircuitID FROM UnitSecondCircuit"_s, {}, [this](const RowReader &row) {
            unitSeconds_[static_cast<int>(row.integer(0))].push_back(
                {static_cast<int>(row.integer(2)), static_cast<qint32>(row.integer(1))});
        });
    }

    // The look of a part, looked up once a part.
    struct Look {
        int index = 0;
        std::optional<BroughtCircuitsLook> look;
        QRegularExpression name;
    };
    const Look &lookOf(const LineFacts &line)
    {
        const auto [found, fresh] = lookCache_.try_emplace({line.partNumber, line.vType});
        if (fresh) {
            found->second.index = static_cast<int>(lookCache_.size());
            found->second.look = looks_(line.partNumber, line.vType);
            if (found->second.look)
                found->second.name = found->second.look->namePattern();
        }
        return found->second;
    }

    static bool isSecondLoop(const CircuitFacts &c)
    {
        return PanelChangingParts::isSecondLoop(c.circuit.circuitId, c.circuit.name, c.moduleAdd);
    }

    // Whether the line's part brings such a circuit: the second loop the
    // option alone, which brings nothing else; every other circuit a part
    // whose look it has.
    // Lines of one part standing alike are answered once a circuit, however
    // many a file names.
    bool canBring(const LineFacts &line, const CircuitFacts &c)
    {
        if (PanelChangingParts::isSecondLoopOption(line.partNumber))
            return c.circuit.circuitId == PanelChangingParts::SecondLoopCircuitId
                && c.circuit.name.startsWith("SLC"_L1);
        if (isSecondLoop(c))
            return false;
        const Look &look = lookOf(line);
        if (!look.look)
            return false;
        const bool byCircuit = look.look->feed == BroughtCircuitsLook::Feed::LinesCircuit;
        const bool bySource = look.look->place == BroughtCircuitsLook::Place::LinesPowerSource;
        const std::tuple<int, int, int, int> key{look.index, byCircuit ? line.stand.circuitId : 0,
                                                 bySource ? line.stand.powerSourceId : 0, c.circuit.circuitId};
        const auto [answer, fresh] = answers_.try_emplace(key, false);
        if (fresh)
            answer->second = look.look->mayHaveBrought(look.name, line.stand, c.circuit);
        return answer->second;
    }

    static QString lineText(int partId, const LineFacts &line)
    {
        return u"line %1 (%2)"_s.arg(partId).arg(line.partNumber);
    }

    // What is claimed for each line, each claim alone within bounds already.
    void tally()
    {
        for (const auto &[id, owners] : circuitOwners_) {
            const bool alone = owners.size() == 1;
            for (const Ownership::Owner &owner : owners) {
                Claimed &claimed = lines_[owner.partId].claimed;
                ++claimed.circuits;
                claimed.circuitsAlone += alone ? 1 : 0;
                claimed.held.push_back({owner.unit, circuits_[id].circuit.linkedCircuitId, alone});
                if (alone && owner.unit > 0)
                    ++claimed.circuitsPerUnit[owner.unit];
                else
                    claimed.sharesCircuits = true;
            }
        }
        for (const auto &[id, owners] : powerSourceOwners_)
            for (const Ownership::Owner &owner : owners) {
                Claimed &claimed = lines_[owner.partId].claimed;
                ++claimed.powerSources;
                if (owners.size() == 1 && owner.unit > 0)
                    ++claimed.powerSourcesPerUnit[owner.unit];
                else
                    claimed.sharesPowerSources = true;
            }
    }

    QString powerSources()
    {
        for (const auto &[id, name] : powerSources_)
            if (id != PanelPowerSourceId && !powerSourceOwners_.count(id))
                return u"power source %1 (%2) is claimed for no line"_s.arg(id).arg(name);
        return {};
    }

    // The second loop is claimed, and a circuit marked as brought by a part
    // for a line of that part when for one line (that a marked circuit is
    // claimed at all is looked at before it is written).
    QString markedCircuits()
    {
        for (const auto &[id, c] : circuits_) {
            const auto owners = circuitOwners_.find(id);
            if (owners == circuitOwners_.end()) {
                if (isSecondLoop(c))
                    return u"the second loop is claimed for no line"_s;
                continue;
            }
            if (!c.moduleAdd.isEmpty() && owners->second.size() == 1
                && lines_[owners->second.front().partId].partNumber != c.moduleAdd)
                return u"circuit %1 (%2) was brought by a %3 but is claimed for another part"_s.arg(id).arg(
                    c.circuit.name, c.moduleAdd);
        }
        return {};
    }

    // What each line's units brought: exactly that where the line alone is
    // named for each of its circuits and the unit is told; else a number its
    // units bring lies between what it surely holds (alone) and what it
    // surely or may hold, and no unit holds more than a unit brings. A line
    // named beside others for a circuit is checked no less than one whose
    // circuits are all its own.
    QString lines()
    {
        for (auto &[partId, line] : lines_) {
            const QString where = lineText(partId, line);
            const Claimed &claimed = line.claimed;
            if (category::isSupply(line.vType) && !claimed.sharesPowerSources
                && (static_cast<qint32>(claimed.powerSourcesPerUnit.size()) != line.quantity
                    || claimed.powerSources != line.quantity))
                return u"%1 has %2 power sources for %3 units"_s.arg(where)
                    .arg(claimed.powerSources)
                    .arg(line.quantity);
            if (PanelChangingParts::isSecondLoopOption(line.partNumber)) {
                if (claimed.circuits != 1)
                    return u"%1 brought %2 loops"_s.arg(where).arg(claimed.circuits);
                continue;
            }
            const Look &look = lookOf(line);
            if (!look.look)
                continue;
            if (claimed.sharesCircuits) {
                if (!look.look->mayBring(line.quantity, claimed.circuitsAlone, claimed.circuits))
                    return u"%1 alone is named for %2 circuits and may hold %3, for its %4 units"_s.arg(where)
                        .arg(claimed.circuitsAlone)
                        .arg(claimed.circuits)
                        .arg(line.quantity);
                for (const auto &[unit, count] : claimed.circuitsPerUnit)
                    if (count > look.look->mostCircuits(1))
                        return u"unit %1 of %2 brought %3 circuits"_s.arg(unit).arg(where).arg(count);
                continue;
            }
            if (static_cast<qint32>(claimed.circuitsPerUnit.size()) != line.quantity)
                return u"%1 has circuits for %2 of its %3 units"_s.arg(where)
                    .arg(claimed.circuitsPerUnit.size())
                    .arg(line.quantity);
            for (const auto &[unit, count] : claimed.circuitsPerUnit)
                if (count != look.look->classA && count != look.look->classB)
                    return u"unit %1 of %2 brought %3 circuits"_s.arg(unit).arg(where).arg(count);
        }
        return {};
    }

    // Each unit of a line that draws its own current from a second circuit
    // names one of its list, which carries the draw of the units on it.
    // Where the part's circuits are fed by that second circuit, a unit's
    // circuits are fed by the one it names, and the line holds as many
    // circuits fed by each as the units naming it bring.
    QString unitSecondCircuits()
    {
        for (const auto &[partId, units] : unitSeconds_) {
            const LineFacts &line = lines_[partId];
            const QString where = lineText(partId, line);
            const Look &look = lookOf(line);
            if (!look.look || !look.look->unitsDrawSecondCircuit)
                return where + u" is said to draw from second circuits unit by unit"_s;
            std::unordered_map<qint32, int> told; // unit: the circuit it draws from
            std::map<int, qint64> unitsOn;
            for (const auto &[circuitId, unit] : units) {
                told.emplace(unit, circuitId);
                ++unitsOn[circuitId];
            }
            const CatalogueLookup *catalogue = project_.catalogue();
            if (!catalogue)
                return u"the catalogue does not give the second-circuit draw of "_s + where;
            const MicroUnits unitDraw =
                MicroUnits::from(catalogue->currentDraw(line.partNumber, QString(), QString(), true).c2);
            std::map<int, MicroUnits> listed;
            for (const SecondCircuitList::Pair &pair : SecondCircuitList::parse(line.secondIds, line.secondDraws).pairs)
                listed[pair.circuitId] = listed[pair.circuitId] + MicroUnits::from(pair.draw);
            if (listed.size() != unitsOn.size())
                return where + u" draws from other second circuits than its units"_s;
            for (const auto &[circuitId, count] : unitsOn) {
                const auto draw = listed.find(circuitId);
                if (draw == listed.end() || draw->second != unitDraw * count)
                    return u"circuit %1 does not carry the draw of the units of %2 on it"_s.arg(circuitId).arg(where);
            }
            if (look.look->fedBySecondCircuit)
                if (QString fault = feedsFault(line, *look.look, told, unitsOn); !fault.isEmpty())
                    return where + fault;
        }
        return {};
    }

    // Of a line whose units' circuits are fed by the second circuit each
    // unit draws from: a circuit claimed for a unit that another circuit
    // feeds, or a circuit whose units the line holds too many or too few
    // circuits fed by (said after the line's name); empty when none.
    static QString feedsFault(const LineFacts &line, const BroughtCircuitsLook &look,
                              const std::unordered_map<qint32, int> &drawsFrom, const std::map<int, qint64> &unitsOn)
    {
        std::map<int, std::pair<qint64, qint64>> byFeed; // held alone, and alone or beside others
        for (const auto &[circuitId, units] : unitsOn)
            byFeed.try_emplace(circuitId);
        for (const HeldCircuit &held : line.claimed.held) {
            if (held.alone && held.unit > 0) {
                const auto drawn = drawsFrom.find(held.unit);
                if (drawn != drawsFrom.end() && drawn->second != held.fedBy)
                    return u": unit %1 draws from circuit %2, but a circuit it brought is fed by circuit %3"_s
                        .arg(held.unit)
                        .arg(drawn->second)
                        .arg(held.fedBy);
            }
            auto &[alone, mayHold] = byFeed[held.fedBy];
            alone += held.alone ? 1 : 0;
            ++mayHold;
        }
        for (const auto &[feed, held] : byFeed) {
            const auto drawing = unitsOn.find(feed);
            if (!look.mayBring(drawing == unitsOn.end() ? 0 : drawing->second, held.first, held.second))
                return u" holds %1 to %2 circuits fed by circuit %3, not what its units drawing there bring"_s
                    .arg(held.first)
                    .arg(held.second)
                    .arg(feed);
        }
        return {};
    }

    // Each line's option rows are the sum of the options of the records that
    // name it, where all of those are known.
    QString pairingOptions()
    {
        const PairingCollection &records = project_.speakerStrobeEntries();
        if (records.empty())
            return {};
        std::map<int, std::map<QString, qint64>> onLines;
        db_.forEachRow(u"SELECT Accessory.PartID, Accessory.Accessory, Accessory.Quantity FROM Accessory INNER JOIN "
                       "Parts ON Accessory.PartID = Parts.PartID WHERE Parts.VType = 'NASPKERSTRBE' AND "
                       "Accessory.Accessory NOT LIKE '@%'"_s,
                       {}, [&onLines](const RowReader &row) {
                           onLines[static_cast<int>(row.integer(0))][row.text(1)] += row.integer(2);
                       });
        std::map<int, std::map<QString, qint64>> fromRecords;
        std::set<int> untold;
        for (const SpeakerStrobeRecord &record : records) {
            for (const int line : std::set<int>{record.strobeId, record.speakerId}) {
                if (!record.optionsKnown) {
                    untold.insert(line);
                    continue;
                }
                std::map<QString, qint64> &sums = fromRecords[line];
                for (const PairingOption &option : record.options)
                    sums[option.partNumber] += option.quantity;
            }
        }
        for (auto &[line, sums] : fromRecords) {
            if (untold.count(line))
                continue;
            std::map<QString, qint64> rows = onLines[line];
            std::erase_if(rows, [](const auto &entry) { return entry.second == 0; });
            std::erase_if(sums, [](const auto &entry) { return entry.second == 0; });
            if (rows != sums)
                return u"the pairing records of line %1 do not carry its options"_s.arg(line);
        }
        return {};
    }

    Project &project_;
    Database &db_;
    const OwnershipDerivation::Looks &looks_;
    std::map<int, LineFacts> lines_;
    std::unordered_map<int, CircuitFacts> circuits_;
    std::map<int, QString> powerSources_;
    std::map<int, Ownership::Owners> circuitOwners_;
    std::map<int, Ownership::Owners> powerSourceOwners_;
    std::map<int, std::vector<std::pair<int, qint32>>> unitSeconds_; // by line: circuit, unit
    std::set<int> panelCircuits_;
    std::map<std::pair<QString, QString>, Look> lookCache_;
    std::map<std::tuple<int, int, int, int>, bool> answers_;
};

OwnershipCheck::OwnershipCheck(Project &project, const OwnershipDerivation::Looks &looks)
    : rows_(std::make_unique<Rows>(project, looks))
{
}

OwnershipCheck::~OwnershipCheck() = default;

QString OwnershipCheck::boundsFinding(const SaveFileOwnership::Recorded &recorded) { return rows_->bounds(recorded); }

QString OwnershipCheck::firstFinding() { return rows_->run(); }

} // namespace bvst
