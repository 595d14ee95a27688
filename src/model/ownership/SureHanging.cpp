#include "model/ownership/SureHanging.h"

#include "model/Project.h"
#include "model/SecondCircuitList.h"
#include "model/ownership/Ownership.h"
#include "platform/Database.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <unordered_set>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

// Each round follows what the one before told to one line; a crafted file's
// rounds are bounded.
constexpr int MaxRounds = 8;
// The circuits and lines all walks of one reading may reach, counted again
// on each walk: so many for each circuit and line of the project, and
// enough for a small one.
constexpr size_t WalksPerRow = 16;
constexpr size_t FewestSteps = 200000;

bool contains(const std::vector<int> &ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

} // namespace

SureHanging::SureHanging(Project &project)
{
    Database &db = project.database();
    db.forEachRow(u"SELECT CircuitID, PowerSourceID, LinkedCircuitID FROM Circuit"_s, {}, [this](const RowReader &row) {
        const int id = static_cast<int>(row.integer(0));
        sourceCircuits_[static_cast<int>(row.integer(1))].push_back(id);
        if (const int linked = static_cast<int>(row.integer(2)); linked != 0 && linked != id)
            fed_[linked].push_back(id);
    });
    db.forEachRow(u"SELECT PartID, CircuitID FROM Parts"_s, {}, [this](const RowReader &row) {
        standing_[static_cast<int>(row.integer(1))].push_back(static_cast<int>(row.integer(0)));
    });
    // A line's own list: the draws of its units. An accessory's list is not
    // every unit's.
    db.forEachRow(u"SELECT PartID, SecondCircuitID, SecondCircuitDraw FROM Parts WHERE SecondCircuitID <> ''"_s, {},
                  [this](const RowReader &row) {
                      const int line = static_cast<int>(row.integer(0));
                      std::vector<int> &draws = draws_[line];
                      for (const SecondCircuitList::Pair &pair :
                           SecondCircuitList::parse(row.text(1), row.text(2)).pairs)
                          if (!contains(draws, pair.circuitId)) {
                              draws.push_back(pair.circuitId);
                              drawing_[pair.circuitId].push_back(line);
                          }
                  });
    readOwners(project);
    // The walks may reach each circuit and line a bounded number of times
    // over: what a crafted file would make them walk beyond that is not
    // ruled out.
    budget_ = FewestSteps;
    for (const auto &[source, circuits] : sourceCircuits_)
        budget_ += WalksPerRow * circuits.size();
    for (const auto &[circuit, lines] : standing_)
        budget_ += WalksPerRow * lines.size();
}

const std::vector<int> &SureHanging::Owners::list() const
{
    static const std::vector<int> none;
    return lines ? *lines : none;
}

void SureHanging::readOwners(Project &project)
{
    Database &db = project.database();
    // A line named twice for one thing (once for each of two units) is
    // listed once: the pairs seen are hashed, so each row costs the same
    // however many lines share the thing.
    const auto read = [&db](const QString &sql, std::unordered_map<int, Owners> &owners) {
        std::unordered_map<int, std::vector<int>> lines;
        std::unordered_set<std::uint64_t> seen;
        db.forEachRow(sql, {}, [&lines, &seen](const RowReader &row) {
            const auto id = static_cast<int>(row.integer(0));
            const auto line = static_cast<int>(row.integer(1));
            if (seen.insert((std::uint64_t{static_cast<std::uint32_t>(id)} << 32) | static_cast<std::uint32_t>(line))
                    .second)
                lines[id].push_back(line);
        });
        for (auto &[id, named] : lines)
            owners[id].lines = std::make_shared<const std::vector<int>>(std::move(named));
    };
    read(u"SELECT CircuitID, PartID FROM CircuitOwner ORDER BY rowid"_s, circuitOwners_);
    read(u"SELECT PowerSourceID, PartID FROM PowerSourceOwner ORDER BY rowid"_s, sourceOwners_);
    for (const auto &[id, owners] : circuitOwners_) {
        if (owners.list().size() == 1)
            aloneCircuits_[owners.list().front()].push_back(id);
        else
            for (const int line : owners.list())
                mayCircuits_[line].push_back(id);
    }
    for (const auto &[id, owners] : sourceOwners_) {
        if (owners.list().size() == 1)
            aloneSources_[owners.list().front()].push_back(id);
        else
            for (const int line : owners.list())
                maySources_[line].push_back(id);
    }
    // A group's lines are read once, and each thing naming it shares them.
    std::unordered_map<int, std::vector<int>> groupLines;
    db.forEachRow(u"SELECT GroupID, PartID FROM OwnerGroup ORDER BY GroupID, PartID"_s, {}, [&](const RowReader &row) {
        const auto group = static_cast<int>(row.integer(0));
        const auto line = static_cast<int>(row.integer(1));
        groupLines[group].push_back(line);
        groupsOf_[line].push_back(group);
    });
    std::unordered_map<int, std::shared_ptr<const std::vector<int>>> shared;
    for (auto &[group, lines] : groupLines)
        shared.emplace(group, std::make_shared<const std::vector<int>>(std::move(lines)));
    const auto readNamed = [&](const QString &sql, std::unordered_map<int, Owners> &owners,
                               std::unordered_map<int, std::vector<int>> &ofGroup) {
        db.forEachRow(sql, {}, [&](const RowReader &row) {
            const auto id = static_cast<int>(row.integer(0));
            const auto group = static_cast<int>(row.integer(1));
            const auto lines = shared.find(group);
            if (lines == shared.end())
                return;
            owners[id].lines = lines->second;
            ofGroup[group].push_back(id);
        });
    };
    readNamed(u"SELECT CircuitID, GroupID FROM CircuitOwnerGroup ORDER BY rowid"_s, circuitOwners_, groupCircuits_);
    readNamed(u"SELECT PowerSourceID, GroupID FROM PowerSourceOwnerGroup ORDER BY rowid"_s, sourceOwners_,
              groupSources_);
}

std::vector<int> SureHanging::circuitsOfSource(int powerSourceId) const
{
    const auto found = sourceCircuits_.find(powerSourceId);
    return found == sourceCircuits_.end() ? std::vector<int>{} : found->second;
}

SureHanging::Reach SureHanging::fromPowerSource(int powerSourceId) const
{
    return fromCircuits(circuitsOfSource(powerSourceId));
}

SureHanging::Reach SureHanging::fromCircuits(const std::vector<int> &circuitIds) const
{
    return walk(circuitIds, false);
}

SureHanging::Reach SureHanging::mayHangFrom(bool powerSource, int id) const
{
    return walk(powerSource ? circuitsOfSource(id) : std::vector<int>{id}, true);
}

SureHanging::Reach SureHanging::walk(const std::vector<int> &circuitIds, bool alsoShared) const
{
    Reach reach;
    std::vector<int> toDo;
    const auto reachCircuit = [&](int id) {
        if (reach.circuits.insert(id).second) {
            toDo.push_back(id);
            ++steps_;
        }
    };
    const auto listed = [](const std::unordered_map<int, std::vector<int>> &map, int key) -> const std::vector<int> & {
        static const std::vector<int> none;
        const auto found = map.find(key);
        return found == map.end() ? none : found->second;
    };
    std::unordered_set<int> groups;
    const auto reachSource = [&](int source) {
        for (const int id : listed(sourceCircuits_, source))
            reachCircuit(id);
    };
    const auto reachLine = [&](int line) {
        if (!reach.lines.insert(line).second)
            return;
        ++steps_;
        for (const int id : listed(aloneCircuits_, line))
            reachCircuit(id);
        for (const int source : listed(aloneSources_, line))
            reachSource(source);
        if (!alsoShared)
            return;
        for (const int id : listed(mayCircuits_, line))
            reachCircuit(id);
        for (const int source : listed(maySources_, line))
            reachSource(source);
        // What a group may have brought is followed once, from the first of its lines reached.
        for (const int group : listed(groupsOf_, line))
            if (groups.insert(group).second) {
                for (const int id : listed(groupCircuits_, group))
                    reachCircuit(id);
                for (const int source : listed(groupSources_, group))
                    reachSource(source);
            }
    };
    // A line drawing from a circuit reached hangs from them once every
    // circuit its units draw from is reached.
    std::set<int> drawingLines;
    for (const int id : circuitIds)
        reachCircuit(id);
    while (!toDo.empty()) {
        while (!toDo.empty()) {
            const int circuit = toDo.back();
            toDo.pop_back();
            for (const int fed : listed(fed_, circuit))
                reachCircuit(fed);
            for (const int line : listed(standing_, circuit))
                reachLine(line);
            for (const int line : listed(drawing_, circuit))
                drawingLines.insert(line);
        }
        for (const int line : drawingLines) {
            const std::vector<int> &draws = listed(draws_, line);
            if (!reach.lines.count(line)
                && std::all_of(draws.begin(), draws.end(), [&reach](int id) { return reach.circuits.count(id) > 0; }))
                reachLine(line);
        }
    }
    return reach;
}

void SureHanging::tell(bool powerSource, int id, int line)
{
    (powerSource ? aloneSources_ : aloneCircuits_)[line].push_back(id);
}

void SureHanging::untell(bool powerSource, int id, int line)
{
    std::vector<int> &alone = (powerSource ? aloneSources_ : aloneCircuits_)[line];
    if (const auto found = std::find(alone.rbegin(), alone.rend(), id); found != alone.rend())
        alone.erase(std::next(found).base());
}

bool SureHanging::anythingShared(Project &project)
{
    // What several lines may have brought is recorded with unit 0: a
    // project that tells who brought everything has no such record, and
    // nothing more is read for it.
    return project.database()
        .scalar(u"SELECT EXISTS (SELECT 1 FROM OwnerGroup) OR EXISTS (SELECT 1 FROM CircuitOwner WHERE Unit = 0 "
                "GROUP BY CircuitID HAVING COUNT(DISTINCT PartID) > 1) OR EXISTS (SELECT 1 FROM PowerSourceOwner "
                "WHERE Unit = 0 GROUP BY PowerSourceID HAVING COUNT(DISTINCT PartID) > 1)"_s)
        .toBool();
}

void SureHanging::ruleOutOwnersHangingFromIt(Project &project)
{
    SureHanging &hanging = *this;
    Ownership ownership(project);
    struct Kind {
        std::unordered_map<int, Owners> &owners;
        std::unordered_map<int, std::vector<int>> &alone;
        bool powerSources;
        std::map<int, int> candidates{};                             // line -> how many of the kind it may have brought
        std::vector<int> shared{};                                   // what several lines may have brought, by id
        std::unordered_map<const std::vector<int> *, int> namings{}; // list of lines -> the things naming it
    };
    Kind kinds[] = {{hanging.circuitOwners_, hanging.aloneCircuits_, false},
                    {hanging.sourceOwners_, hanging.aloneSources_, true}};
    for (Kind &kind : kinds) {
        // Things naming one group count for each of its lines once per thing:
        // the group's lines are walked once, not once per thing.
        for (const auto &[id, owners] : kind.owners) {
            ++kind.namings[&owners.list()];
            if (owners.list().size() > 1)
                kind.shared.push_back(id);
        }
        for (const auto &[lines, things] : kind.namings)
            for (const int line : *lines)
                kind.candidates[line] += things;
        std::sort(kind.shared.begin(), kind.shared.end());
    }
    // Each group's lines as a set, made when first asked.
    std::unordered_map<const std::vector<int> *, std::unordered_set<int>> lineSets;
    const auto names = [&lineSets](const std::vector<int> &lines, int line) {
        auto [set, fresh] = lineSets.try_emplace(&lines);
        if (fresh)
            set->second.insert(lines.begin(), lines.end());
        return set->second.count(line) > 0;
    };
    for (int round = 0; round < MaxRounds && !spent(); ++round) {
        bool told = false;
        for (Kind &kind : kinds)
            for (const int id : kind.shared) {
                Owners &owners = kind.owners[id];
                const std::vector<int> &lines = owners.list();
                if (spent())
                    break;
                if (lines.size() < 2)
                    continue;
                const Reach reach = kind.powerSources ? hanging.fromPowerSource(id) : hanging.fromCircuits({id});
                // Only the lines the walk reached can be ruled out. For a
                // group's thing they are looked up among the group's lines,
                // not the group's lines among them, once for each thing.
                std::unordered_set<int> out;
                if (kind.namings[&lines] > 1) {
                    for (const int line : reach.lines)
                        if (kind.candidates[line] > 1 && names(lines, line))
                            out.insert(line);
                } else {
                    for (const int line : lines)
                        if (reach.lines.count(line) && kind.candidates[line] > 1)
                            out.insert(line);
                }
                if (out.empty() || out.size() == lines.size())
                    continue;
                std::vector<int> kept;
                for (const int line : lines)
                    if (!out.count(line))
                        kept.push_back(line);
                std::vector<Ownership::Owner> named =
                    kind.powerSources ? ownership.powerSourceOwners(id) : ownership.circuitOwners(id);
                std::erase_if(named, [&out](const Ownership::Owner &o) { return out.count(o.partId) > 0; });
                if (kind.powerSources)
                    ownership.setPowerSourceOwners(id, named);
                else
                    ownership.setCircuitOwners(id, named);
                for (const int line : out)
                    --kind.candidates[line];
                if (kept.size() == 1) {
                    kind.alone[kept.front()].push_back(id);
                    told = true;
                }
                owners.lines = std::make_shared<const std::vector<int>>(std::move(kept));
            }
        if (!told)
            break;
    }
}

} // namespace bvst
