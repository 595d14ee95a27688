#include "model/ownership/OwnershipDerivation.h"

#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"
#include "model/PairingCollection.h"
#include "model/PanelChangingParts.h"
#include "model/PanelTemplate.h"
#include "model/Project.h"
#include "model/ProjectWork.h"
#include "model/ownership/DeletionOrder.h"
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
#include <unordered_set>
#include <vector>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

using LineRow = OwnershipDerivation::Line;
using PartLook = OwnershipDerivation::PartLooks::Look;
using CircuitRow = OwnershipDerivation::Circuit;

using SupplyLine = OwnershipDerivation::SupplyLine;

// The lines that may have brought one element: those of `from` (sorted;
// every line where there is none) but those of `but` (sorted, each one of
// `from`'s). Look-alike lines that may each have brought the same elements
// share one `from`, however many elements name them, and a chain of
// look-alike supplies leaves each power source open to every line but a
// few: an element costs the lines it leaves out, not all of its lines.
struct Candidates {
    std::shared_ptr<const std::vector<size_t>> from;
    std::vector<size_t> but;
    // The one line `line` (an index), as an element told to it is named.
    static Candidates only(size_t line) { return {std::make_shared<const std::vector<size_t>>(1, line), {}}; }
    bool names(size_t line) const
    {
        return (!from || std::ranges::binary_search(*from, line)) && !std::ranges::binary_search(but, line);
    }
    size_t size(size_t lineCount) const { return (from ? from->size() : lineCount) - but.size(); }
    // The first line it names; `lineCount` where it names none.
    size_t first(size_t lineCount) const
    {
        const auto named = [this](size_t line) { return !std::ranges::binary_search(but, line); };
        if (from) {
            const auto found = std::ranges::find_if(*from, named);
            return found == from->end() ? lineCount : *found;
        }
        size_t line = 0;
        while (line < lineCount && !named(line))
            ++line;
        return line;
    }
};

// The lines the candidates name and leave out, each list they share once.
std::size_t listedLines(const std::vector<Candidates> &may)
{
    std::unordered_set<const std::vector<size_t> *> lists;
    std::size_t listed = 0;
    for (const Candidates &c : may) {
        if (c.from && lists.insert(c.from.get()).second)
            listed += c.from->size();
        listed += c.but.size();
    }
    return listed;
}

// Who brought each of some circuits or power sources, told by counting:
// `may` names for each the lines that may have brought it, `need` how many
// each line brought (none where that cannot be told). Within each set of
// lines and what they may have brought that hangs together, and only where
// their counts add up to what is there: an element that only one line still
// lacking any may have brought is that line's, and a line with as many open
// elements as it lacks has them all, until neither tells more. Gives each
// element's line, where told. The lists the elements share (Candidates) are
// walked once a list, not once an element: the work and what it holds grow
// with the lines and the elements, not with their pairs.
std::vector<std::optional<size_t>> tellByCount(const std::vector<Candidates> &may,
                                               const std::vector<std::optional<qint64>> &need)
{
    const size_t lineCount = need.size();
    std::vector<size_t> every(lineCount); // the list of the elements open to every line but a few
    std::iota(every.begin(), every.end(), size_t{0});
    // Each list the elements choose from, once.
    struct Pool {
        const std::vector<size_t> *lines = nullptr;
        std::vector<size_t> elements;
        // What the first element naming any of its lines left out: all else is joined.
        const std::vector<size_t> *firstBut = nullptr;
        size_t lacking = 0; // its lines lacking any
        size_t open = 0;    // its elements not told yet
    };
    std::vector<Pool> pools;
    std::vector<size_t> poolOf(may.size());
    {
        std::unordered_map<const std::vector<size_t> *, size_t> known;
        for (size_t i = 0; i < may.size(); ++i) {
            const std::vector<size_t> *lines = may[i].from ? may[i].from.get() : &every;
            const auto [at, fresh] = known.try_emplace(lines, pools.size());
            if (fresh)
                pools.push_back({lines, {}, nullptr, 0, 0});
            poolOf[i] = at->second;
            pools[at->second].elements.push_back(i);
        }
    }
    const auto leaves = [&may](size_t i, size_t l) { return std::ranges::binary_search(may[i].but, l); };

    std::vector<size_t> parent(lineCount); // the sets that hang together
    std::iota(parent.begin(), parent.end(), size_t{0});
    const auto root = [&parent](size_t l) {
        while (parent[l] != l)
            l = parent[l] = parent[parent[l]];
        return l;
    };
    // The first element of a list naming any line joins every line it
    // names; a later one joins only a line that one names too, and the
    // lines that one left out.
    std::vector<size_t> firsts; // a line each element names
    std::vector<size_t> joined;
    for (size_t i = 0; i < may.size(); ++i) {
        Pool &pool = pools[poolOf[i]];
        const std::vector<size_t> &but = may[i].but;
        joined.clear();
        if (!pool.firstBut) {
            std::ranges::copy_if(*pool.lines, std::back_inserter(joined), [&](size_t l) { return !leaves(i, l); });
            if (!joined.empty())
                pool.firstBut = &but;
        } else {
            const auto both = std::ranges::find_if(
                *pool.lines, [&](size_t l) { return !leaves(i, l) && !std::ranges::binary_search(*pool.firstBut, l); });
            if (both != pool.lines->end())
                joined.push_back(*both);
            std::ranges::copy_if(*pool.firstBut, std::back_inserter(joined), [&](size_t l) { return !leaves(i, l); });
        }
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
    // By line, the lists naming it and the open elements leaving it out.
    std::vector<std::vector<size_t>> poolsOfLine(lineCount);
    std::vector<qint64> leftOutBy(lineCount, 0);
    for (size_t p = 0; p < pools.size(); ++p) {
        pools[p].open = pools[p].elements.size();
        for (const size_t l : *pools[p].lines) {
            poolsOfLine[l].push_back(p);
            pools[p].lacking += lacks(l) ? 1 : 0;
        }
    }
    for (const Candidates &c : may)
        for (const size_t l : c.but)
            ++leftOutBy[l];
    std::vector<std::optional<size_t>> owner(may.size());
    const auto give = [&](size_t item, size_t l) {
        owner[item] = l;
        --pools[poolOf[item]].open;
        for (const size_t out : may[item].but)
            --leftOutBy[out];
        if (--lacking[l] == 0) {
            lackingLines.erase(l);
            for (const size_t p : poolsOfLine[l])
                --pools[p].lacking;
        }
    };
    // Each round tells one at the least; a crafted file's rounds are bounded.
    constexpr int Rounds = 64;
    bool more = true;
    for (int round = 0; more && round < Rounds; ++round) {
        more = false;
        for (size_t i = 0; i < may.size(); ++i) {
            // The one lacking line it names, if one: of its list's lacking
            // lines, all but those it leaves out.
            if (owner[i])
                continue;
            const Pool &pool = pools[poolOf[i]];
            const auto leftOut = static_cast<size_t>(std::ranges::count_if(may[i].but, lacks));
            if (pool.lacking - leftOut != 1)
                continue;
            const auto names = [&](size_t l) { return !leaves(i, l); };
            give(i,
                 pool.lines == &every
                     ? *std::ranges::find_if(lackingLines, names)
                     : *std::ranges::find_if(*pool.lines, [&](size_t l) { return lacks(l) && names(l); }));
            more = true;
        }
        for (size_t l = 0; l < lineCount; ++l) {
            if (!lacks(l))
                continue;
            qint64 open = -leftOutBy[l];
            for (const size_t p : poolsOfLine[l])
                open += static_cast<qint64>(pools[p].open);
            if (open != lacking[l])
                continue;
            for (const size_t p : poolsOfLine[l])
                for (const size_t i : pools[p].elements)
                    if (!owner[i] && !leaves(i, l))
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
    // The lines of `lines` (sorted, each with unit 0) but those of `but`
    // (PartIDs, sorted): things naming the same lines cost their list once.
    Ownership::Owners of(const std::shared_ptr<const std::vector<Ownership::Owner>> &lines, const std::vector<int> &but)
    {
        const auto [at, fresh] = leaving_.try_emplace({lines, but});
        if (fresh) {
            std::vector<Ownership::Owner> kept;
            std::ranges::copy_if(*lines, std::back_inserter(kept), [&but](const Ownership::Owner &owner) {
                return !std::ranges::binary_search(but, owner.partId);
            });
            at->second = of(std::move(kept));
        }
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
    // What `of` gave for a shared list and the lines it leaves out.
    std::map<std::pair<std::shared_ptr<const std::vector<Ownership::Owner>>, std::vector<int>>, Ownership::Owners>
        leaving_;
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

// Whether the rows hold a ring already (the telling then rules none out)
// or only the lines a count would leave would make one (the count may not
// leave them).
enum class Rings { InTheRows, LeftByACount };

// The lines of a supply part number that may have brought each of its power
// sources: every line but those hanging from it. Telling the rows, where
// they hold a ring already (every line hangs from it, or a line hangs from
// more of them than its units leave it without), none is ruled out; a
// count before units go rules them out all the same, for the lines it
// would leave are not the rows' but the ones it would make.
std::vector<Candidates> supplyCandidates(const std::vector<int> &sources, const std::vector<SupplyLine> &lines,
                                         Rings rings)
{
    std::vector<Candidates> may(sources.size());
    std::vector<qint64> possible(lines.size(), static_cast<qint64>(sources.size()));
    for (size_t l = 0; l < lines.size(); ++l)
        for (const size_t s : sourcesAbove(sources, lines[l])) {
            may[s].but.push_back(l);
            --possible[l];
        }
    if (rings == Rings::LeftByACount)
        return may;
    for (Candidates &c : may)
        // Where every line's circuit hangs from it, the rows hold such a ring already.
        if (c.but.size() == lines.size()) {
            for (const size_t l : c.but)
                ++possible[l];
            c.but.clear();
        }
    // A line left fewer power sources than its units would be told to have
    // brought none of some: then the rows hold a ring, and none is ruled out.
    for (size_t l = 0; l < lines.size(); ++l)
        if (possible[l]
            < std::min<qint64>(std::max<qint32>(lines[l].quantity, 0), static_cast<qint64>(sources.size()))) {
            for (Candidates &c : may)
                c.but.clear();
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
    const std::vector<Candidates> may = supplyCandidates(sources, lines, Rings::InTheRows);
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
        std::ranges::set_union(may[s].but, full, std::back_inserter(out));
        if (out.size() == lines.size())
            out = may[s].but;      // each that may have is told in full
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

    const OwnershipDerivation::Held &held() const { return held_; }

    QStringList run()
    {
        Ownership ownership(project_);
        ownership.clear();
        // Read with no owner rows: what lines brought is told to it as it
        // becomes known.
        hanging_ = std::make_unique<HangingRelation>(project_);
        told_ = {};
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
            told_.tell({HangingRelation::Kind::Circuit, loop->circuitId}, options.front().partId);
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
            // A power source naming a group is open to two of its lines at
            // the least (Owners::allBut): only one named alone can be one
            // line's, and no group is asked for its lines thing by thing.
            for (size_t i = before; i < powerSourceOwners_.size(); ++i)
                if (const Ownership::Owned &o = powerSourceOwners_[i];
                    o.owners.groupId() == 0 && o.owners.size() == 1) {
                    told_.tell({HangingRelation::Kind::PowerSource, o.id}, o.owners.front().partId);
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
            told_.untell({HangingRelation::Kind::PowerSource, source}, line);
        for (const auto &[partNumber, count] : supplies_) {
            if (!untold_.contains(partNumber))
                continue;
            std::vector<SupplyLine> hung = count.lines;
            for (const int source : count.sources) {
                if (hanging_->spent())
                    break;
                hangFrom(hung, source,
                         hanging_->surelyHangingFrom({HangingRelation::Kind::PowerSource, source}, &told_).lines);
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
        size_t group = 0;           // in groups_
        int partId() const { return line->partId; }
    };
    struct Group {
        const PartLook *part; // with a look
        BroughtCircuitsLook::Line stand;
        std::vector<size_t> members; // bringers
    };

    // The first bringer of the line (bringers_ are in PartID order), or where it would stand.
    size_t bringerOf(int partId) const
    {
        return static_cast<size_t>(
            std::lower_bound(bringers_.begin(), bringers_.end(), partId,
                             [](const Bringer &bringer, int id) { return bringer.partId() < id; })
            - bringers_.begin());
    }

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
                                     : std::nullopt,
                                 group->second});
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
        std::map<int, std::vector<size_t>> groupsOf; // by circuit, the groups that may have brought it, in order
        for (size_t g = 0; g < groups_.size(); ++g) {
            const Group &group = groups_[g];
            const BroughtCircuitsLook &look = *group.part->look;
            const auto &near = look.feed == BroughtCircuitsLook::Feed::LinesCircuit
                ? fedBy[group.stand.circuitId]
                : onSource[look.powerSourceFor(group.stand)];
            for (const CircuitRow *c : near)
                if (look.mayHaveBrought(group.part->name, group.stand, *c))
                    groupsOf[c->circuitId].push_back(g);
        }
        // The circuits that the same groups may have brought share one list
        // of their lines, however many such circuits there are.
        std::map<int, Candidates> bringersOf;
        {
            std::map<std::vector<size_t>, std::shared_ptr<const std::vector<size_t>>> listOf;
            for (const auto &[circuitId, groups] : groupsOf) {
                const auto [list, fresh] = listOf.try_emplace(groups);
                if (fresh) {
                    std::vector<size_t> lines;
                    for (const size_t g : groups)
                        lines.insert(lines.end(), groups_[g].members.begin(), groups_[g].members.end());
                    std::ranges::sort(lines);
                    list->second = std::make_shared<const std::vector<size_t>>(std::move(lines));
                }
                bringersOf[circuitId] = {list->second, {}};
            }
        }
        const size_t lineCount = bringers_.size();
        // Of those, the lines that stand on or draw from what hangs from it
        // are ruled out: no line brought what it hangs from itself. What
        // counting then tells is surely known in the next round, which may
        // rule out more; a few rounds tell all there is.
        std::set<int> toldAlone;
        constexpr int Rounds = 4;
        for (int round = 0; round < Rounds; ++round) {
            for (const auto &[circuitId, lines] : bringersOf)
                if (lines.size(lineCount) == 1 && toldAlone.insert(circuitId).second)
                    told_.tell({HangingRelation::Kind::Circuit, circuitId},
                               bringers_[lines.first(lineCount)].line->partId);
            bool changed = false;
            for (auto &[circuitId, lines] : bringersOf) {
                if (lines.size(lineCount) < 2)
                    continue;
                if (hanging_->spent())
                    break;
                // The lines reached are looked up among the bringers, not
                // the circuit's lines among them.
                std::vector<size_t> below;
                for (const int partId :
                     hanging_->surelyHangingFrom({HangingRelation::Kind::Circuit, circuitId}, &told_).lines)
                    for (auto b = bringerOf(partId); b < bringers_.size() && bringers_[b].partId() == partId; ++b)
                        if (lines.names(b))
                            below.push_back(b);
                // Where every one of them stands on what hangs from it, the
                // configuration holds such a ring already: they stay as they are.
                if (!below.empty() && below.size() != lines.size(lineCount)) {
                    std::vector<size_t> out;
                    std::ranges::set_union(lines.but, below, std::back_inserter(out));
                    lines.but = std::move(out);
                    changed = true;
                }
            }
            changed = tellCircuitsByCount(bringersOf) || changed;
            if (!changed)
                break;
        }
        // A circuit is one line's own when only that line may have brought
        // it. What each line may have brought is read off the circuits once,
        // in the order of their ids; the lines of a list that circuits of
        // several lines name are all but those each of them leaves out.
        std::vector<std::vector<int>> own(lineCount);
        std::vector<char> shared(lineCount, 0);
        std::map<const std::vector<size_t> *, std::vector<size_t>> leftOutByAll; // by list
        for (const auto &[circuitId, lines] : bringersOf) {
            if (lines.size(lineCount) == 1) {
                own[lines.first(lineCount)].push_back(circuitId);
            } else if (lines.size(lineCount) > 1) {
                const auto [out, fresh] = leftOutByAll.try_emplace(lines.from.get(), lines.but);
                const Candidates &these = lines;
                if (!fresh)
                    std::erase_if(out->second, [&these](size_t b) { return these.names(b); });
            }
        }
        for (const auto &[list, out] : leftOutByAll)
            for (const size_t b : *list)
                if (!std::ranges::binary_search(out, b))
                    shared[b] = 1;
        for (const Group &group : groups_)
            for (const size_t b : group.members)
                if (!own[b].empty() || shared[b]) // else none of its circuits is left
                    tellLine(*bringers_[b].line, *group.part->look, own[b], shared[b] != 0);
        // The part numbers of lines that may have brought a circuit with
        // others, in the order of the circuits, then of the groups; each
        // list's lines named once, however many circuits name them.
        std::vector<char> named(groups_.size(), 0);
        std::unordered_map<const std::vector<size_t> *, std::shared_ptr<const std::vector<Ownership::Owner>>> owners;
        for (const auto &[circuitId, lines] : bringersOf) {
            if (lines.size(lineCount) < 2)
                continue;
            for (const size_t g : groupsOf[circuitId]) {
                const auto left = std::ranges::count_if(lines.but, [&](size_t b) { return bringers_[b].group == g; });
                if (std::cmp_less(left, groups_[g].members.size()) && !std::exchange(named[g], 1))
                    untold(bringers_[groups_[g].members.front()].line->partNumber);
            }
            const auto [list, fresh] = owners.try_emplace(lines.from.get());
            if (fresh) {
                std::vector<Ownership::Owner> listed;
                listed.reserve(lines.from->size());
                for (const size_t b : *lines.from)
                    listed.push_back({bringers_[b].partId(), 0});
                list->second = std::make_shared<const std::vector<Ownership::Owner>>(std::move(listed));
            }
            std::vector<int> leftOut;
            std::ranges::transform(lines.but, std::back_inserter(leftOut),
                                   [this](size_t b) { return bringers_[b].partId(); });
            circuitOwners_.push_back({circuitId, ownerGroups_.of(list->second, leftOut)});
        }
    }

    // Where a line's units each bring a fixed number of circuits, counting
    // may tell which line brought a circuit that several may have.
    // Gives whether it told any circuit that more than one line may have brought.
    bool tellCircuitsByCount(std::map<int, Candidates> &bringersOf)
    {
        std::vector<Candidates> may;
        may.reserve(bringersOf.size());
        for (const auto &[circuitId, lines] : bringersOf)
            may.push_back(lines);
        held_.listedLines = std::max(held_.listedLines, listedLines(may));
        std::vector<std::optional<qint64>> need;
        std::ranges::transform(bringers_, std::back_inserter(need), &Bringer::need);
        const std::vector<std::optional<size_t>> owner = tellByCount(may, need);
        bool told = false;
        auto at = bringersOf.begin();
        for (size_t i = 0; i < owner.size(); ++i, ++at)
            if (owner[i] && at->second.size(need.size()) > 1) {
                at->second = Candidates::only(*owner[i]);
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
    HangingRelation::Trial told_;                   // what the derivation told a line alone brought so far
    std::vector<std::pair<int, int>> sourcesAlone_; // power source, PartID: told by count at first
    std::map<QString, OwnershipDerivation::SupplyCount> supplies_; // by part number
    OwnershipDerivation::Held held_;
};

} // namespace

std::set<int> OwnershipDerivation::panelCircuits(Project &project)
{
    const std::optional<PanelTemplate> panel = PanelTemplate::loadForPanel(project.state().panelPartNumber);
    if (!panel)
        return {};
    std::vector<Circuit> candidates = circuits(project.database(), panel->powerSourceId);
    std::erase_if(candidates, [](const Circuit &c) {
        return c.linkedCircuitId > 0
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

std::vector<OwnershipDerivation::Circuit> OwnershipDerivation::circuits(Database &db, int powerSourceId)
{
    std::vector<Circuit> circuits;
    db.forEachRow(u"SELECT CircuitID, PowerSourceID, Circuit, Max, LinkedCircuitID, ModuleAdd FROM Circuit "
                  "WHERE ? = 0 OR PowerSourceID = ? ORDER BY rowid"_s,
                  {powerSourceId, powerSourceId}, [&circuits](const RowReader &row) {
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
    const bool asBefore = !count.cut && now.size() == count.lines.size()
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

OwnershipDerivation::SupplyCount OwnershipDerivation::forgetSupplies(Project &project, const QString &partNumber,
                                                                     const std::set<int> &going)
{
    Database &db = project.database();
    Ownership ownership(project);
    SupplyCount count{supplyLinesOf(db, partNumber), {}, false};
    db.forEachRow(u"SELECT PowerSourceID FROM PowerSource WHERE PowerSource = ? AND PowerSourceID <> 1 "
                  "ORDER BY PowerSourceID"_s,
                  {partNumber},
                  [&count](const RowReader &row) { count.sources.push_back(static_cast<int>(row.integer(0))); });
    ownership.forget(Ownership::Kind::PowerSource, count.sources);
    const HangingRelation hanging(project);
    // A line of several units may give up those that hang from the power
    // sources once the supplies going left the circuits they stand on, and
    // only then (the advice of a refused count names the supplies first):
    // what stands on the units it keeps does not hang from the power
    // sources through it. Only the line that alone brought a circuit one of
    // them stands on can be such a line.
    std::set<int> cut;
    std::set<int> supplies;
    for (const SupplyLine &line : count.lines)
        supplies.insert(line.partId);
    for (const int partId : going) {
        const auto owners = hanging.owned(HangingRelation::Kind::Circuit)
                                .find(db.scalar(u"SELECT CircuitID FROM Parts WHERE PartID = ?"_s, {partId}).toInt());
        if (owners == hanging.owned(HangingRelation::Kind::Circuit).end() || owners->second.size() != 1)
            continue;
        const int line = owners->second.list().front();
        if (hanging.quantityOf(line) > 1 && !supplies.count(line))
            if (const std::optional<UnitsFreeing> freeing =
                    unitsFreeing(project, hanging, line, count.sources, supplies);
                freeing && !freeing->standing.empty() && std::ranges::includes(going, freeing->standing))
                cut.insert(line);
    }
    count.cut = !cut.empty();
    // A line standing on what a unit drawing from the power source brought
    // hangs from it as surely as one standing on its circuits.
    for (const int source : count.sources) {
        const std::set<int> standing = hanging.standingUnder(source);
        hangFrom(count.lines, source,
                 hanging.hangingFromOwnFeeds({{HangingRelation::Kind::PowerSource, source}}, cut).lines, &standing);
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
    // line hanging from it, and keeps none it hangs from itself (that one
    // would power it round a ring). The order is found from its end: the
    // line to go last of those not placed yet takes every power source it
    // hangs from that no line after it took, with its own units or with
    // units to spare of those after it. Of the lines the spare units serve,
    // one adding the most to them goes first, then one leaving the most.
    const std::vector<Candidates> may = supplyCandidates(sources, left, Rings::LeftByACount);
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

QStringList OwnershipDerivation::derive(Project &project, const Looks &looks, Held *held)
{
    ProjectWork work(project);
    Derivation derivation(project, looks);
    QStringList open = derivation.run();
    work.commit();
    if (held)
        *held = derivation.held();
    return open;
}

} // namespace bvst
