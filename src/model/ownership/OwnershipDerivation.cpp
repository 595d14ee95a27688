#include "model/ownership/OwnershipDerivation.h"

#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"
#include "model/PairingCollection.h"
#include "model/PanelChangingParts.h"
#include "model/PanelTemplate.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "platform/Database.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

using LineRow = OwnershipDerivation::Line;
using PartLook = OwnershipDerivation::PartLooks::Look;
using CircuitRow = OwnershipDerivation::Circuit;

using SupplyLine = OwnershipDerivation::SupplyLine;

// The lines that may have brought one element: `lines` (sorted), or with
// `allBut`, every line but those. A chain of look-alike supplies leaves
// each power source open to all lines but a few: it is counted by those
// few, not by all the lines for every element.
struct Candidates {
    std::vector<size_t> lines;
    bool allBut = false;
    bool names(size_t line) const { return std::binary_search(lines.begin(), lines.end(), line) != allBut; }
};

// Who brought each of some circuits or power sources, told by counting:
// `may` names for each the lines that may have brought it, `need` how many
// each line brought (none where that cannot be told). Within each set of
// lines and what they may have brought that hangs together, and only where
// their counts add up to what is there: an element that only one line still
// lacking any may have brought is that line's, and a line with as many open
// elements as it lacks has them all, until neither tells more. Gives each
// element's line, where told.
std::vector<std::optional<size_t>> tellByCount(const std::vector<Candidates> &may,
                                               const std::vector<std::optional<qint64>> &need)
{
    const size_t lineCount = need.size();
    std::vector<size_t> parent(lineCount); // the sets that hang together
    std::iota(parent.begin(), parent.end(), size_t{0});
    const auto root = [&parent](size_t l) {
        while (parent[l] != l)
            l = parent[l] = parent[parent[l]];
        return l;
    };
    // The first element open to all lines but a few joins every line it
    // names; a later one joins only the lines that one left out.
    const Candidates *firstAllBut = nullptr;
    std::vector<size_t> firsts;       // a line each element names
    std::vector<size_t> allButJoined; // the lines joined of one open to all but a few
    for (const Candidates &c : may) {
        allButJoined.clear();
        if (c.allBut && !firstAllBut) {
            for (size_t l = 0; l < lineCount; ++l)
                if (c.names(l))
                    allButJoined.push_back(l);
            firstAllBut = allButJoined.empty() ? nullptr : &c;
        } else if (c.allBut) {
            // What the first one names is joined already: a line this one
            // names too stands for all of it.
            size_t both = 0;
            while (both < lineCount && !(c.names(both) && firstAllBut->names(both)))
                ++both;
            if (both < lineCount)
                allButJoined.push_back(both);
            std::ranges::copy_if(firstAllBut->lines, std::back_inserter(allButJoined),
                                 [&c](size_t l) { return c.names(l); });
        }
        const std::vector<size_t> &joined = c.allBut ? allButJoined : c.lines;
        if (joined.empty())
            continue;
        firsts.push_back(joined.front());
        for (const size_t l : joined)
            parent[root(l)] = root(joined.front());
    }
    // By set: the lines' needs less what is there; none where a line's need
    // cannot be told.
    std::vector<std::optional<qint64>> counted(lineCount, 0);
    for (size_t l = 0; l < lineCount; ++l)
        if (std::optional<qint64> &sum = counted[root(l)]; sum)
            sum = need[l] ? std::optional(*sum + *need[l]) : std::nullopt;
    for (const size_t first : firsts)
        if (std::optional<qint64> &sum = counted[root(first)]; sum)
            --*sum;
    // Only the lines of sets that add up lack anything; what else they may
    // have brought is in their set, so nothing is told outside such sets.
    std::vector<qint64> lacking(lineCount, 0);
    std::set<size_t> lackingLines;
    for (size_t l = 0; l < lineCount; ++l)
        if (need[l] && *need[l] > 0 && counted[root(l)] == 0) {
            lacking[l] = *need[l];
            lackingLines.insert(l);
        }
    const auto lacks = [&lacking](size_t l) { return lacking[l] > 0; };
    std::vector<std::optional<size_t>> owner(may.size());
    std::vector<std::vector<size_t>> listing(lineCount); // by line, the elements listing it
    std::vector<size_t> allBut;                          // the elements open to all lines but a few
    for (size_t i = 0; i < may.size(); ++i) {
        if (may[i].allBut)
            allBut.push_back(i);
        for (const size_t l : may[i].lines)
            listing[l].push_back(i);
    }
    size_t allButOpen = allBut.size();
    const auto give = [&](size_t item, size_t l) {
        owner[item] = l;
        if (--lacking[l] == 0)
            lackingLines.erase(l);
        if (may[item].allBut)
            --allButOpen;
    };
    // Each round tells one at the least; a crafted file's rounds are bounded.
    constexpr int Rounds = 64;
    bool more = true;
    for (int round = 0; more && round < Rounds; ++round) {
        more = false;
        for (size_t i = 0; i < may.size(); ++i) {
            // The one lacking line it names, if one: of those it lists, or
            // of all the lacking lines but those it leaves out.
            const Candidates &c = may[i];
            if (owner[i])
                continue;
            const auto listed = static_cast<size_t>(std::ranges::count_if(c.lines, lacks));
            if ((c.allBut ? lackingLines.size() - listed : listed) != 1)
                continue;
            give(i,
                 c.allBut ? *std::ranges::find_if(lackingLines, [&c](size_t l) { return c.names(l); })
                          : *std::ranges::find_if(c.lines, lacks));
            more = true;
        }
        for (size_t l = 0; l < lineCount; ++l) {
            if (!lacks(l))
                continue;
            auto open = static_cast<qint64>(allButOpen);
            for (const size_t i : listing[l])
                open += owner[i] ? 0 : may[i].allBut ? -1 : 1;
            if (open != lacking[l])
                continue;
            for (const size_t i : listing[l])
                if (!owner[i] && !may[i].allBut)
                    give(i, l);
            for (const size_t i : allBut)
                if (!owner[i] && may[i].names(l))
                    give(i, l);
            more = true;
        }
    }
    return owner;
}

// The lists of lines that may each have brought some things, each held
// once as a group (Ownership::Owners) that every such thing names.
class OwnerGroups {
public:
    explicit OwnerGroups(int firstId) : next_(firstId) { }
    Ownership::Owners of(std::vector<Ownership::Owner> owners)
    {
        if (owners.size() < 2 || std::ranges::any_of(owners, [](const Ownership::Owner &o) { return o.unit != 0; }))
            return owners;
        if (!std::ranges::is_sorted(owners))
            std::ranges::sort(owners);
        const auto [at, fresh] = groups_.try_emplace(std::move(owners));
        if (fresh)
            at->second =
                Ownership::Owners::group(next_++, std::make_shared<const std::vector<Ownership::Owner>>(at->first));
        return at->second;
    }
    // A set of lines that only one thing names is written with that thing,
    // not as a group.
    static void keepShared(std::initializer_list<std::vector<Ownership::Owned> *> told)
    {
        std::map<int, int> things; // by group
        for (const std::vector<Ownership::Owned> *list : told)
            for (const Ownership::Owned &thing : *list)
                ++things[thing.owners.groupId()];
        for (std::vector<Ownership::Owned> *list : told)
            for (Ownership::Owned &thing : *list)
                if (thing.owners.groupId() > 0 && things[thing.owners.groupId()] == 1)
                    thing.owners = Ownership::Owners(thing.owners.list());
    }

private:
    std::map<std::vector<Ownership::Owner>, Ownership::Owners> groups_;
    int next_;
};

// The power sources (indexes in `sources`, sorted by id) the line hangs from.
std::vector<size_t> sourcesAbove(const std::vector<int> &sources, const SupplyLine &line)
{
    std::vector<size_t> above;
    for (const int source : line.above)
        if (const auto s = std::ranges::lower_bound(sources, source); s != sources.end() && *s == source)
            above.push_back(static_cast<size_t>(s - sources.begin()));
    return above;
}

// Tells each line (sorted by PartID) that it hangs from `source` where
// `under` names it; with `standing`, a dead end where that does not name it.
void hangFrom(std::vector<SupplyLine> &lines, int source, const std::set<int> &under,
              const std::set<int> *standing = nullptr)
{
    for (const int partId : under)
        if (const auto at = std::ranges::lower_bound(lines, partId, {}, &SupplyLine::partId);
            at != lines.end() && at->partId == partId) {
            at->above.push_back(source);
            if (standing && !standing->count(partId))
                at->deadEnds.push_back(source);
        }
}

// The supply lines of a part number, by PartID.
std::vector<SupplyLine> supplyLinesOf(Database &db, const QString &partNumber)
{
    std::vector<SupplyLine> lines;
    db.forEachRow(
        u"SELECT PartID, Quantity, VType FROM Parts WHERE PartNumber = ? ORDER BY PartID"_s, {partNumber},
        [&lines](const RowReader &row) {
            if (category::isSupply(row.text(2)))
                lines.push_back({static_cast<int>(row.integer(0)), static_cast<qint32>(row.integer(1)), {}, {}});
        });
    return lines;
}

// The lines of a supply part number that may have brought each of its power
// sources: every line but those hanging from it, unless the rows hold a ring
// already (every line hangs from it, or a line hangs from more of them than
// its units leave it without), where none is ruled out. The telling and the
// check of a count before units go both ask this.
std::vector<Candidates> supplyCandidates(const std::vector<int> &sources, const std::vector<SupplyLine> &lines)
{
    std::vector<Candidates> may(sources.size(), Candidates{{}, true});
    std::vector<qint64> possible(lines.size(), static_cast<qint64>(sources.size()));
    for (size_t l = 0; l < lines.size(); ++l)
        for (const size_t s : sourcesAbove(sources, lines[l])) {
            may[s].lines.push_back(l);
            --possible[l];
        }
    for (Candidates &c : may)
        // Where every line's circuit hangs from it, the rows hold such a ring already.
        if (c.lines.size() == lines.size()) {
            for (const size_t l : c.lines)
                ++possible[l];
            c.lines.clear();
        }
    // A line left fewer power sources than its units would be told to have
    // brought none of some: then the rows hold a ring, and none is ruled out.
    for (size_t l = 0; l < lines.size(); ++l)
        if (possible[l]
            < std::min<qint64>(std::max<qint32>(lines[l].quantity, 0), static_cast<qint64>(sources.size()))) {
            for (Candidates &c : may)
                c.lines.clear();
            break;
        }
    return may;
}

// One power source per unit, named by the supply's part number. No line
// brought a power source its own circuit hangs from; of the rest, counting
// tells what it can. A line told as many as its units numbers them in order;
// a power source still open may be any of its possible lines'. Gives whether
// every power source was told to one unit.
bool tellSupplies(const std::vector<int> &sources, const std::vector<SupplyLine> &lines,
                  std::vector<Ownership::Owned> &told, OwnerGroups &groups)
{
    if (sources.empty() || lines.empty())
        return true;
    const std::vector<Candidates> may = supplyCandidates(sources, lines);
    std::vector<std::optional<qint64>> need;
    std::vector<Ownership::Owner> every;
    for (const SupplyLine &line : lines) {
        need.emplace_back(std::max<qint32>(line.quantity, 0));
        every.push_back({line.partId, 0});
    }
    const std::vector<std::optional<size_t>> owner = tellByCount(may, need);
    std::vector<qint64> count(lines.size(), 0);
    for (const std::optional<size_t> &l : owner)
        if (l)
            ++count[*l];
    std::vector<size_t> full; // the lines told as many as they brought
    for (size_t l = 0; l < lines.size(); ++l)
        if (count[l] >= *need[l])
            full.push_back(l);
    // What is still open names the group of every line but those it is not open to.
    const Ownership::Owners whole = groups.of(every);
    std::vector<qint32> numbered(lines.size(), 0);
    bool all = true;
    for (size_t s = 0; s < sources.size(); ++s) {
        if (owner[s]) {
            const size_t l = *owner[s];
            const qint32 unit = count[l] == *need[l] ? ++numbered[l] : 0;
            all = all && unit > 0;
            told.push_back({sources[s], {{lines[l].partId, unit}}});
            continue;
        }
        all = false;
        std::vector<size_t> out;
        std::ranges::set_union(may[s].lines, full, std::back_inserter(out));
        if (out.size() == lines.size())
            out = may[s].lines;    // each that may have is told in full
        std::vector<int> outLines; // sorted, as the lines are
        std::ranges::transform(out, std::back_inserter(outLines), [&lines](size_t l) { return lines[l].partId; });
        told.push_back({sources[s], whole.allBut(std::move(outLines))});
    }
    return all;
}

class Derivation {
public:
    Derivation(Project &project, const OwnershipDerivation::Looks &looks)
        : project_(project), db_(project.database()), looks_{looks, {}}, lines_(OwnershipDerivation::lines(db_)),
          circuits_(OwnershipDerivation::circuits(db_)), taken_(OwnershipDerivation::panelCircuits(project))
    {
        for (size_t i = 0; i < circuits_.size(); ++i)
            circuitAt_.emplace(circuits_[i].circuitId, i);
    }

    QStringList run()
    {
        Ownership ownership(project_);
        ownership.clear();
        // Read with no owner rows: what lines brought is told to it as it
        // becomes known.
        hanging_ = std::make_unique<HangingRelation>(project_);
        secondLoop();
        supplies();
        broughtCircuits();
        retellOpenSupplies();
        OwnerGroups::keepShared({&circuitOwners_, &powerSourceOwners_});
        ownership.tellAll(circuitOwners_, powerSourceOwners_, unitRuns_);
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

    // The option's loop is the fixed circuit its add made.
    void secondLoop()
    {
        std::vector<Ownership::Owner> options;
        for (const LineRow &line : lines_)
            if (PanelChangingParts::isSecondLoopOption(line.partNumber))
                options.push_back({line.partId, 0});
        const CircuitRow *loop = circuit(PanelChangingParts::SecondLoopCircuitId);
        if (options.empty() || !loop || !loop->name.startsWith("SLC"_L1) || !taken_.insert(loop->circuitId).second)
            return;
        if (options.size() == 1) {
            options.front().unit = 1;
            hanging_->tell({HangingRelation::Kind::Circuit, loop->circuitId}, options.front().partId);
        } else {
            untold(PanelChangingParts::secondLoopOption());
        }
        circuitOwners_.push_back({loop->circuitId, options});
    }

    // Each supply's power sources, first by what the circuit rows say hangs
    // from what: a line hangs from the power sources whose circuits it
    // stands on, through the circuits feeding it.
    void supplies()
    {
        for (const LineRow &line : lines_)
            if (category::isSupply(line.vType))
                supplies_[line.partNumber].lines.push_back({line.partId, line.quantity, {}, {}});
        if (supplies_.empty())
            return;
        db_.forEachRow(u"SELECT PowerSourceID, PowerSource FROM PowerSource WHERE PowerSourceID <> 1 "
                       "ORDER BY PowerSourceID"_s,
                       {}, [this](const RowReader &row) {
                           if (const auto part = supplies_.find(row.text(1)); part != supplies_.end())
                               part->second.sources.push_back(static_cast<int>(row.integer(0)));
                       });
        for (const auto &[partNumber, count] : supplies_) {
            std::vector<SupplyLine> hung = count.lines;
            for (const int source : count.sources)
                hangFrom(hung, source, hanging_->standingUnder(source));
            const size_t before = powerSourceOwners_.size();
            if (!tellSupplies(count.sources, hung, powerSourceOwners_, ownerGroups_))
                untold(partNumber);
            for (size_t i = before; i < powerSourceOwners_.size(); ++i)
                if (const Ownership::Owned &o = powerSourceOwners_[i]; o.owners.size() == 1) {
                    hanging_->tell({HangingRelation::Kind::PowerSource, o.id}, o.owners.front().partId);
                    sourcesAlone_.emplace_back(o.id, o.owners.front().partId);
                }
        }
    }

    // Once the circuits are told, the power sources still open are told
    // again, knowing what the lines that brought circuits stand on and draw
    // from, and what a line alone brought on the way. Only the circuits a
    // line alone brought are followed now, not the power sources counting
    // gave a line at first.
    void retellOpenSupplies()
    {
        for (const auto &[source, line] : sourcesAlone_)
            hanging_->untell({HangingRelation::Kind::PowerSource, source}, line);
        for (const auto &[partNumber, count] : supplies_) {
            if (!untold_.contains(partNumber))
                continue;
            std::vector<SupplyLine> hung = count.lines;
            for (const int source : count.sources) {
                if (hanging_->spent())
                    break;
                hangFrom(hung, source, hanging_->surelyHangingFrom({HangingRelation::Kind::PowerSource, source}).lines);
            }
            const std::vector<int> &sources = count.sources;
            std::erase_if(powerSourceOwners_,
                          [&sources](const Ownership::Owned &o) { return std::ranges::binary_search(sources, o.id); });
            untold_.removeAll(partNumber);
            if (!tellSupplies(count.sources, hung, powerSourceOwners_, ownerGroups_))
                untold(partNumber);
        }
    }

    // A line that may have brought circuits: its look, and the lines that
    // look alike and stand alike, which may have brought the same circuits.
    struct Bringer {
        const LineRow *line;
        std::optional<qint64> need; // the circuits its units bring, where each brings a fixed number
    };
    struct Group {
        const PartLook *part; // with a look
        BroughtCircuitsLook::Line stand;
        std::vector<size_t> members; // bringers
    };

    // Lines of one look that stand where its circuits would hang alike may
    // have brought the same circuits: each such group is matched against the
    // circuits once, so the work grows with the rows, not with their pairs.
    void groupBringers()
    {
        std::map<std::tuple<const PartLook *, int, int>, size_t> groupOf;
        for (const LineRow &line : lines_) {
            if (category::isSupply(line.vType))
                continue;
            const PartLook &known = looks_.of(line);
            if (!known.look)
                continue;
            const BroughtCircuitsLook &look = *known.look;
            // Only where its circuits hang tells such lines apart.
            const BroughtCircuitsLook::Line stand = look.hangingAt(line.stand);
            const auto [group, added] =
                groupOf.try_emplace({&known, stand.circuitId, stand.powerSourceId}, groups_.size());
            if (added)
                groups_.push_back({&known, stand, {}});
            groups_[group->second].members.push_back(bringers_.size());
            bringers_.push_back({&line,
                                 look.classA == look.classB && look.classA > 0
                                     ? std::optional(qint64{std::max<qint32>(line.quantity, 0)} * look.classA)
                                     : std::nullopt});
        }
    }

    void broughtCircuits()
    {
        groupBringers();
        std::unordered_map<int, std::vector<const CircuitRow *>> onSource;
        std::unordered_map<int, std::vector<const CircuitRow *>> fedBy;
        for (const CircuitRow &c : circuits_) {
            if (taken_.count(c.circuitId))
                continue;
            onSource[c.powerSourceId].push_back(&c);
            if (c.linkedCircuitId > 0)
                fedBy[c.linkedCircuitId].push_back(&c);
        }
        std::map<int, std::vector<size_t>> bringersOf;
        for (const Group &group : groups_) {
            const BroughtCircuitsLook &look = *group.part->look;
            const auto &near = look.feed == BroughtCircuitsLook::Feed::LinesCircuit
                ? fedBy[group.stand.circuitId]
                : onSource[look.powerSourceFor(group.stand)];
            for (const CircuitRow *c : near)
                if (look.mayHaveBrought(group.part->name, group.stand, *c))
                    std::ranges::copy(group.members, std::back_inserter(bringersOf[c->circuitId]));
        }
        // Of those, the lines that stand on or draw from what hangs from it
        // are ruled out: no line brought what it hangs from itself. What
        // counting then tells is surely known in the next round, which may
        // rule out more; a few rounds tell all there is.
        std::set<int> toldAlone;
        constexpr int Rounds = 4;
        for (int round = 0; round < Rounds; ++round) {
            for (const auto &[circuitId, lines] : bringersOf)
                if (lines.size() == 1 && toldAlone.insert(circuitId).second)
                    hanging_->tell({HangingRelation::Kind::Circuit, circuitId}, bringers_[lines.front()].line->partId);
            bool changed = false;
            for (auto &[circuitId, lines] : bringersOf) {
                if (lines.size() < 2)
                    continue;
                if (hanging_->spent())
                    break;
                const std::set<int> below =
                    hanging_->surelyHangingFrom({HangingRelation::Kind::Circuit, circuitId}).lines;
                std::vector<size_t> possible = lines;
                std::erase_if(possible, [&](size_t b) { return below.count(bringers_[b].line->partId) > 0; });
                // Where every one of them stands on what hangs from it, the
                // configuration holds such a ring already: they stay as they are.
                if (!possible.empty() && possible.size() != lines.size()) {
                    lines = possible;
                    changed = true;
                }
            }
            changed = tellCircuitsByCount(bringersOf) || changed;
            if (!changed)
                break;
        }
        // A circuit is one line's own when only that line may have brought
        // it. What each line may have brought is read off the circuits once,
        // in the order of their ids.
        std::vector<std::vector<int>> own(bringers_.size());
        std::vector<char> shared(bringers_.size(), 0);
        for (const auto &[circuitId, lines] : bringersOf)
            for (const size_t b : lines)
                if (lines.size() == 1)
                    own[b].push_back(circuitId);
                else
                    shared[b] = 1;
        for (const Group &group : groups_)
            for (const size_t b : group.members)
                if (!own[b].empty() || shared[b]) // else none of its circuits is left
                    tellLine(*bringers_[b].line, *group.part->look, own[b], shared[b] != 0);
        std::vector<char> named(bringers_.size(), 0);
        for (const auto &[circuitId, lines] : bringersOf) {
            if (lines.size() < 2)
                continue;
            std::vector<Ownership::Owner> owners;
            owners.reserve(lines.size());
            for (const size_t b : lines) {
                owners.push_back({bringers_[b].line->partId, 0});
                if (!std::exchange(named[b], 1))
                    untold(bringers_[b].line->partNumber);
            }
            circuitOwners_.push_back({circuitId, ownerGroups_.of(std::move(owners))});
        }
    }

    // Where a line's units each bring a fixed number of circuits, counting
    // may tell which line brought a circuit that several may have.
    // Gives whether it told any circuit that more than one line may have brought.
    bool tellCircuitsByCount(std::map<int, std::vector<size_t>> &bringersOf)
    {
        std::vector<Candidates> may;
        may.reserve(bringersOf.size());
        for (const auto &[circuitId, lines] : bringersOf) {
            may.push_back({lines, false});
            std::ranges::sort(may.back().lines);
        }
        std::vector<std::optional<qint64>> need;
        std::ranges::transform(bringers_, std::back_inserter(need), &Bringer::need);
        const std::vector<std::optional<size_t>> owner = tellByCount(may, need);
        bool told = false;
        auto at = bringersOf.begin();
        for (size_t i = 0; i < owner.size(); ++i, ++at)
            if (owner[i] && at->second.size() > 1) {
                at->second = {*owner[i]};
                told = true;
            }
        return told;
    }

    // The circuits only this line may have brought (`own`), and whether
    // others it may have brought may also be another line's.
    void tellLine(const LineRow &line, const BroughtCircuitsLook &look, const std::vector<int> &own, bool shared)
    {
        const qint64 units = line.quantity;
        const auto count = static_cast<qint64>(own.size());
        const bool fits = !shared && look.mayBring(units, count, count);
        int perUnit = 0;
        if (fits && units > 0)
            perUnit = count == units * look.classB ? look.classB : count == units * look.classA ? look.classA : 0;
        // Where the units cannot be told apart, each circuit is the line's with unit 0.
        for (size_t i = 0; i < own.size(); ++i)
            circuitOwners_.push_back(
                {own[i], {{line.partId, perUnit > 0 ? static_cast<qint32>(1 + i / static_cast<size_t>(perUnit)) : 0}}});
        if (perUnit > 0)
            unitSecondCircuits(line, look, own, perUnit);
        if (!fits) {
            untold(line.partNumber);
            return;
        }
        // As the add marks them: the circuit was brought by the part.
        for (const int id : own)
            db_.exec(u"UPDATE Circuit SET ModuleAdd = ?, Locked = 0 WHERE CircuitID = ?"_s, {line.partNumber, id});
    }

    // The second circuit each unit draws from, where the line tells it.
    void unitSecondCircuits(const LineRow &line, const BroughtCircuitsLook &look, const std::vector<int> &circuits,
                            int perUnit)
    {
        std::map<qint32, std::vector<int>> feeds;
        for (size_t i = 0; i < circuits.size(); ++i) {
            const CircuitRow *brought = circuit(circuits[i]);
            feeds[static_cast<qint32>(1 + i / static_cast<size_t>(perUnit))].push_back(
                brought ? brought->linkedCircuitId : 0);
        }
        const std::vector<Ownership::UnitRun> runs =
            OwnershipDerivation::unitsSecondCircuits(line, look, feeds, project_.catalogue());
        unitRuns_.insert(unitRuns_.end(), runs.begin(), runs.end());
    }

    // Each record's options, where the lines' option rows leave one way to
    // share them among the records that name each line.
    void pairingOptions()
    {
        PairingCollection &records = project_.speakerStrobeEntries();
        if (records.empty())
            return;
        std::map<QString, std::map<int, qint32>> optionRows; // by option, then PartID
        for (const auto &[partId, options] : OwnershipDerivation::lineOptions(db_))
            for (const auto &[option, quantity] : options)
                optionRows[option][partId] = static_cast<qint32>(quantity);
        const std::vector<SpeakerStrobeRecord> &all = records.records();
        std::map<int, std::vector<const SpeakerStrobeRecord *>> byLine;
        for (const SpeakerStrobeRecord &record : all) {
            byLine[record.strobeId].push_back(&record);
            if (record.speakerId != record.strobeId)
                byLine[record.speakerId].push_back(&record);
        }
        QHash<QString, PairingCollection::RecordOptions> told; // by record key
        std::set<QString> unknown;
        for (auto &[option, rows] : optionRows) {
            std::map<int, qint32> &onLines = rows;       // by PartID
            QHash<QString, std::optional<qint32>> share; // by record key; none where not told yet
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
                    qint64 rest = onLines[partId]; // what the records not told yet carry
                    qint64 room = 0;
                    std::vector<const SpeakerStrobeRecord *> open;
                    for (const SpeakerStrobeRecord *record : lineRecords) {
                        const std::optional<qint32> &value = share[record->keyId];
                        rest -= value.value_or(0);
                        room += value ? 0 : record->qty;
                        if (!value)
                            open.push_back(record);
                    }
                    contradiction = rest < 0 || (guessed && open.empty() && rest != 0);
                    if (contradiction)
                        return false;
                    if (open.empty() || (open.size() > 1 && rest != 0 && (!byUnits || rest != room)))
                        continue;
                    guessed = guessed || (byUnits && open.size() > 1 && rest != 0);
                    for (const SpeakerStrobeRecord *record : open)
                        share[record->keyId] = static_cast<qint32>(open.size() == 1 ? rest
                                                                       : rest == 0  ? 0
                                                                                    : record->qty);
                    return true;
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
        for (const SpeakerStrobeRecord &record : all)
            if (PairingCollection::RecordOptions &options = told[record.keyId]; unknown.count(record.keyId))
                options = {{}, false};
        records.setOptions(told);
    }

    Project &project_;
    Database &db_;
    OwnershipDerivation::PartLooks looks_;
    std::vector<LineRow> lines_;
    std::vector<CircuitRow> circuits_;
    std::unordered_map<int, size_t> circuitAt_;
    std::set<int> taken_; // the panel's own circuits and the second loop
    std::vector<Bringer> bringers_;
    std::vector<Group> groups_;
    std::vector<Ownership::Owned> circuitOwners_;
    std::vector<Ownership::Owned> powerSourceOwners_;
    OwnerGroups ownerGroups_{1}; // the records are told afresh
    std::vector<Ownership::UnitRun> unitRuns_;
    QStringList untold_;
    // What hangs from what, told what each line alone brought as it becomes known.
    std::unique_ptr<HangingRelation> hanging_;
    std::vector<std::pair<int, int>> sourcesAlone_;                // power source, PartID: told by count at first
    std::map<QString, OwnershipDerivation::SupplyCount> supplies_; // by part number
};

} // namespace

std::set<int> OwnershipDerivation::panelCircuits(Project &project)
{
    const std::optional<PanelTemplate> panel = PanelTemplate::loadForPanel(project.state().panelPartNumber);
    if (!panel)
        return {};
    std::vector<Circuit> candidates = circuits(project.database());
    std::erase_if(candidates, [&panel](const Circuit &c) {
        return c.powerSourceId != panel->powerSourceId || c.linkedCircuitId > 0
            || (c.circuitId == PanelChangingParts::SecondLoopCircuitId && c.name.startsWith("SLC"_L1));
    });
    // The kind a name gives: what stands before its number ("NAC" of "NAC 3").
    const auto kindOf = [](const QString &name) { return QStringView(name).left(name.indexOf(u' ')); };
    enum class By { Name, Kind, Capacity };
    const auto alike = [&kindOf](By by, const QString &made, const QString &found) {
        return by == By::Capacity || (by == By::Name ? made == found : kindOf(made) == kindOf(found));
    };
    std::set<int> ids;
    std::vector<bool> found(panel->circuits.size(), false);
    for (const By by : {By::Name, By::Kind, By::Capacity})
        for (size_t t = 0; t < panel->circuits.size(); ++t) {
            const PanelTemplate::Circuit &made = panel->circuits[t];
            const auto match = std::ranges::find_if(candidates, [&](const Circuit &c) {
                return BroughtCircuitsLook::sameCapacity(c.max, made.max) && alike(by, made.name, c.name);
            });
            if (!found[t] && match != candidates.end()) {
                found[t] = true;
                ids.insert(match->circuitId);
                candidates.erase(match); // each circuit is matched once
            }
        }
    return ids;
}

std::vector<OwnershipDerivation::Line> OwnershipDerivation::lines(Database &db)
{
    std::vector<Line> lines;
    db.forEachRow(u"SELECT Parts.PartID, Parts.PartNumber, Parts.VType, Parts.Quantity, Parts.CircuitID, "
                  "IFNULL(Circuit.PowerSourceID, 0), Parts.SecondCircuitID, Parts.SecondCircuitDraw FROM Parts "
                  "LEFT JOIN Circuit ON Parts.CircuitID = Circuit.CircuitID ORDER BY Parts.PartID"_s,
                  {}, [&lines](const RowReader &row) {
                      lines.push_back({static_cast<int>(row.integer(0)),
                                       row.text(1),
                                       row.text(2),
                                       static_cast<qint32>(row.integer(3)),
                                       {static_cast<int>(row.integer(4)), static_cast<int>(row.integer(5))},
                                       SecondCircuitList::parse(row.text(6), row.text(7)).pairs});
                  });
    return lines;
}

std::vector<OwnershipDerivation::Circuit> OwnershipDerivation::circuits(Database &db)
{
    std::vector<Circuit> circuits;
    db.forEachRow(u"SELECT CircuitID, PowerSourceID, Circuit, Max, LinkedCircuitID, ModuleAdd FROM Circuit "
                  "ORDER BY rowid"_s,
                  {}, [&circuits](const RowReader &row) {
                      circuits.push_back({{static_cast<int>(row.integer(0)), static_cast<int>(row.integer(1)),
                                           row.text(2), row.real(3), static_cast<int>(row.integer(4))},
                                          row.text(5)});
                  });
    return circuits;
}

std::map<int, MicroUnits> OwnershipDerivation::Line::drawsByCircuit() const
{
    std::map<int, MicroUnits> drawn;
    for (const SecondCircuitList::Pair &pair : seconds)
        drawn[pair.circuitId] = drawn[pair.circuitId] + MicroUnits::from(pair.draw);
    return drawn;
}

MicroUnits OwnershipDerivation::unitSecondDraw(const CatalogueLookup &catalogue, const QString &partNumber)
{
    return MicroUnits::from(catalogue.currentDraw(partNumber, QString(), QString(), true).c2);
}

std::vector<Ownership::UnitRun> OwnershipDerivation::unitsSecondCircuits(
    const Line &line, const BroughtCircuitsLook &look, const std::map<qint32, std::vector<int>> &feeds,
    const CatalogueLookup *catalogue)
{
    if (!look.unitsDrawSecondCircuit || line.seconds.empty() || line.quantity < 1)
        return {};
    if (line.seconds.size() == 1)
        return {{line.partId, 1, line.quantity, line.seconds.front().circuitId}};
    // Every unit, and no other, once.
    if (!look.fedBySecondCircuit || !catalogue || static_cast<qint64>(feeds.size()) != line.quantity
        || feeds.begin()->first != 1 || feeds.rbegin()->first != line.quantity)
        return {};
    // Each unit's circuits are fed by the circuit that unit draws from, and
    // each circuit of the list carries exactly the draw of the units told to it.
    const MicroUnits unitDraw = unitSecondDraw(*catalogue, line.partNumber);
    std::vector<Ownership::UnitRun> runs;
    runs.reserve(feeds.size());
    std::map<int, MicroUnits> drawn; // by circuit
    for (const auto &[unit, fedBy] : feeds) {
        if (fedBy.empty() || std::ranges::count(fedBy, fedBy.front()) != std::ranges::ssize(fedBy))
            return {};
        drawn[fedBy.front()] = drawn[fedBy.front()] + unitDraw;
        runs.push_back({line.partId, unit, unit, fedBy.front()});
    }
    if (line.drawsByCircuit() != drawn)
        return {};
    return runs;
}

const OwnershipDerivation::PartLooks::Look &OwnershipDerivation::PartLooks::of(const Line &line)
{
    const auto [found, fresh] = known.try_emplace({line.partNumber, line.vType});
    if (fresh && looks)
        found->second.look = looks(line.partNumber, line.vType);
    if (fresh && found->second.look)
        found->second.name = found->second.look->namePattern();
    return found->second;
}

std::map<int, std::map<QString, qint64>> OwnershipDerivation::lineOptions(Database &db)
{
    std::map<int, std::map<QString, qint64>> onLines;
    db.forEachRow(u"SELECT Accessory.PartID, Accessory.Accessory, Accessory.Quantity FROM Accessory INNER JOIN Parts "
                  "ON Accessory.PartID = Parts.PartID WHERE Parts.VType = 'NASPKERSTRBE' AND Accessory.Accessory "
                  "NOT LIKE '@%'"_s,
                  {}, [&onLines](const RowReader &row) {
                      onLines[static_cast<int>(row.integer(0))][row.text(1)] += row.integer(2);
                  });
    return onLines;
}

void OwnershipDerivation::retellSupplies(Project &project, const QString &partNumber, SupplyCount count)
{
    // Lines of the part that brought nothing else have nothing hanging from
    // them once its power sources are forgotten: units of them that went
    // since ended walks through the relation and opened none, so what hangs
    // from what is as it was, and only the lines left and their quantities
    // are read again. Anything else is told afresh.
    Database &db = project.database();
    const std::vector<SupplyLine> now = supplyLinesOf(db, partNumber);
    std::erase_if(count.lines, [&now](const SupplyLine &line) {
        return !std::ranges::binary_search(now, line.partId, {}, &SupplyLine::partId);
    });
    const bool asBefore = now.size() == count.lines.size()
        && !db.scalar(u"SELECT EXISTS (SELECT 1 FROM Parts WHERE PartNumber = ? AND %1) OR (SELECT COUNT(*) FROM "
                      "PowerSource WHERE PowerSource = ? AND PowerSourceID <> 1) <> ?"_s.arg(
                          Ownership::bringsSomething(u"Parts.PartID"_s)),
                      {partNumber, partNumber, static_cast<qint64>(count.sources.size())})
                .toBool();
    if (asBefore)
        for (size_t l = 0; l < now.size(); ++l)
            count.lines[l].quantity = now[l].quantity;
    else
        count = forgetSupplies(project, partNumber);
    Ownership ownership(project);
    std::vector<Ownership::Owned> told;
    OwnerGroups groups(ownership.freeGroupId());
    tellSupplies(count.sources, count.lines, told, groups);
    OwnerGroups::keepShared({&told});
    ownership.tellAll({}, told, {});
}

OwnershipDerivation::SupplyCount OwnershipDerivation::forgetSupplies(Project &project, const QString &partNumber)
{
    Database &db = project.database();
    Ownership ownership(project);
    SupplyCount count{supplyLinesOf(db, partNumber), {}};
    db.forEachRow(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = ? AND PowerSourceID <> 1 "
                  "ORDER BY PowerSourceID"_s,
                  {partNumber},
                  [&count](const RowReader &row) { count.sources.push_back(static_cast<int>(row.integer(0))); });
    ownership.forget(Ownership::Kind::PowerSource, count.sources);
    // A line standing on what a unit drawing from the power source brought
    // hangs from it as surely as one standing on its circuits.
    const HangingRelation hanging(project);
    for (const int source : count.sources) {
        const std::set<int> standing = hanging.standingUnder(source);
        hangFrom(count.lines, source, hanging.hangingFrom({HangingRelation::Kind::PowerSource, source}).lines,
                 &standing);
    }
    return count;
}

bool OwnershipDerivation::ringFree(const SupplyCount &count, const std::vector<qint32> &quantities)
{
    // The lines that keep a unit; a line keeping none goes, and nothing
    // stands on it then.
    std::vector<SupplyLine> left;
    for (size_t l = 0; l < count.lines.size(); ++l)
        if (quantities[l] > 0) {
            left.push_back(count.lines[l]);
            left.back().quantity = quantities[l];
        }
    const std::vector<int> &sources = count.sources;
    // The power sources are shared out in an order the lines could then be
    // deleted in: a line given a power source must come after every other
    // line hanging from it; it may keep one it hangs from itself only where
    // the telling lets it and only through what it stands on (deleting the
    // power source takes it along). The order is found from its end: the
    // line to go last of those not placed yet takes every power source it
    // hangs from that no line after it took, with its own units or with
    // units to spare of those after it. Of the lines the spare units serve,
    // one adding the most to them goes first, then one leaving the most.
    const std::vector<Candidates> may = supplyCandidates(sources, left);
    const auto mayKeep = [&](size_t s, size_t l) {
        return may[s].names(l) && !std::ranges::binary_search(left[l].deadEnds, sources[s]);
    };
    const size_t lineCount = left.size();
    std::vector<std::vector<size_t>> hangsFrom(lineCount);    // by line, the power sources
    std::vector<std::vector<size_t>> hanging(sources.size()); // by power source, the lines
    std::vector<qint64> untaken(lineCount, 0);                // by line, the power sources it hangs from not taken
    std::vector<qint64> notItsOwn(lineCount, 0);              // of those, the ones it may not keep
    for (size_t l = 0; l < lineCount; ++l) {
        hangsFrom[l] = sourcesAbove(sources, left[l]);
        untaken[l] = static_cast<qint64>(hangsFrom[l].size());
        for (const size_t s : hangsFrom[l]) {
            hanging[s].push_back(l);
            notItsOwn[l] += mayKeep(s, l) ? 0 : 1;
        }
    }
    qint64 spare = 0; // units of the lines placed, not given a power source
    std::vector<bool> taken(sources.size(), false);
    std::vector<bool> isPlaced(lineCount, false);
    const auto needs = [&](size_t l) { return std::max(notItsOwn[l], untaken[l] - left[l].quantity); };
    // Each line not placed is filed by what it would add to the spare units
    // (most first) if they serve it, else by what it needs of them; it is
    // taken out before its counts change.
    std::set<std::tuple<bool, qint64, size_t>, std::greater<>> served;
    std::set<std::pair<qint64, size_t>> waiting;
    const auto servedKey = [&](size_t l) {
        const qint64 gain = left[l].quantity - untaken[l];
        // Among equals, the first line goes first: `l` counts down.
        return std::tuple(gain >= 0, gain >= 0 ? gain : needs(l) + gain, lineCount - l);
    };
    const auto file = [&](size_t l) {
        if (needs(l) <= spare)
            served.insert(servedKey(l));
        else
            waiting.emplace(needs(l), l);
    };
    const auto unfile = [&](size_t l) {
        served.erase(servedKey(l));
        waiting.erase({needs(l), l});
    };
    const auto firstServed = [&] { return lineCount - std::get<2>(*served.begin()); };
    for (size_t l = 0; l < lineCount; ++l)
        file(l);
    for (size_t placed = 0; placed < lineCount; ++placed) {
        // Lines the spare units now serve move over, those they no longer
        // serve move back.
        while (!waiting.empty() && waiting.begin()->first <= spare) {
            served.insert(servedKey(waiting.begin()->second));
            waiting.erase(waiting.begin());
        }
        while (!served.empty() && needs(firstServed()) > spare) {
            waiting.emplace(needs(firstServed()), firstServed());
            served.erase(served.begin());
        }
        if (served.empty())
            return false;
        const size_t l = firstServed();
        served.erase(served.begin());
        isPlaced[l] = true;
        spare += left[l].quantity - untaken[l];
        for (const size_t s : hangsFrom[l]) {
            if (taken[s])
                continue;
            taken[s] = true;
            for (const size_t other : hanging[s]) {
                if (isPlaced[other])
                    continue;
                unfile(other);
                --untaken[other];
                if (!mayKeep(s, other))
                    --notItsOwn[other];
                file(other);
            }
        }
    }
    // What no line hangs from goes to any line's units to spare.
    return spare >= std::ranges::count(taken, false);
}

QStringList OwnershipDerivation::derive(Project &project, const Looks &looks)
{
    ProjectWork work(project);
    QStringList open = Derivation(project, looks).run();
    work.commit();
    return open;
}

} // namespace bvst
