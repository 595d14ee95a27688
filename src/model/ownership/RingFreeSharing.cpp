#include "model/ownership/RingFreeSharing.h"

#include "model/CategoryCodes.h"
#include "model/Project.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"
#include "platform/Database.h"
#include "platform/RowChanges.h"

#include <QByteArray>
#include <QVariantList>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace bvst {

// What the sharing read when it last ran: the owner records and the lines
// as written since (their rows, as the connection reports them), and each
// circuit's CircuitID, PowerSourceID and LinkedCircuitID by its rowid; the
// groups its search left whole, while nothing but deletions wrote since
// (otherWrites: whatever the relation reads, written since the last
// deletion ended).
struct SharingMark {
    const Database *db = nullptr;
    std::shared_ptr<RowWatch> written; // the tables remember names
    std::unordered_map<qint64, std::array<int, 3>> circuits;
    RingFreeSharing::LeftWhole leftWhole;
    std::shared_ptr<RowWatch> otherWrites;
};

namespace {

using namespace Qt::StringLiterals;

// Larger groups are left as ruling out what surely hangs leaves them.
constexpr size_t MostShared = 64;
// The steps one search may take before it gives up.
constexpr int StepsPerSearch = 4000;
// Each round of ruling out, or of sharing out, follows what the one before
// told to one line; a crafted file's rounds are bounded.
constexpr int MaxRounds = 8;

struct Shared {
    bool powerSource = false;
    int id = 0;
    const HangingRelation::Owners *owners = nullptr; // those that may have brought it, as the relation holds them
    std::span<const int> group; // the list it shares with others: every line of its group, or its lines
    // Its lines, listed when first asked where it leaves some of its group out.
    std::span<const int> lines() const { return owners->list(); }
};

HangingRelation::Kind kindOf(bool powerSource)
{
    return powerSource ? HangingRelation::Kind::PowerSource : HangingRelation::Kind::Circuit;
}
HangingRelation::Thing thingOf(bool powerSource, int id) { return {kindOf(powerSource), id}; }
HangingRelation::Thing thingOf(const Shared &thing) { return thingOf(thing.powerSource, thing.id); }

// Narrows who may have brought a circuit or power source to the lines `kept`
// keeps: one home for every narrowing the sharing writes.
template <typename Kept> void keepOwners(Ownership &ownership, bool powerSource, int id, const Kept &kept)
{
    std::vector<Ownership::Owner> owners = powerSource ? ownership.powerSourceOwners(id) : ownership.circuitOwners(id);
    std::erase_if(owners, [&kept](const Ownership::Owner &o) { return !kept(o.partId); });
    if (powerSource)
        ownership.setPowerSourceOwners(id, owners);
    else
        ownership.setCircuitOwners(id, owners);
}

// Of circuits [0] and power sources [1]: how many a line brought at the
// fewest and the most (a line the rows do not hold: any), and how many are
// told to it alone (by a search too, while it tries a sharing).
struct LineNeeds {
    qint64 fewest[2] = {0, 0};
    qint64 most[2] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    qint64 alone[2] = {0, 0};
};

// The ways of sharing out one group: a depth-first search that gives each
// thing to one of its lines in turn, within what each line's units bring,
// and refuses a line that would hang from what it is given.
class GroupSearch {
public:
    GroupSearch(const HangingRelation &hanging, HangingRelation::Trial &trial, std::vector<Shared> things,
                std::map<int, LineNeeds> &needs)
        : hanging_(hanging), trial_(trial), things_(std::move(things)), given_(things_.size())
    {
        // Each line of the group has its place, and each thing the places of
        // its lines: the search, which counts them at every step, looks
        // nothing up.
        std::unordered_map<int, std::size_t> places;
        for (const Shared &thing : things_) {
            std::vector<std::size_t> &at = placesOf_.emplace_back();
            for (const int line : thing.lines()) {
                const auto [place, fresh] = places.try_emplace(line, needsOf_.size());
                if (fresh) {
                    needsOf_.push_back(&needs[line]);
                    left_[0].push_back(0);
                    left_[1].push_back(0);
                }
                at.push_back(place->second);
                ++left_[thing.powerSource][place->second];
            }
        }
    }

    // Of each thing, the lines that some sharing gives it, or that a search
    // ran out on; none where there is no sharing at all (a ring the rows
    // hold) or the first search ran out.
    std::optional<std::vector<std::set<int>>> possibleLines()
    {
        exact_ = true;
        std::vector<std::set<int>> possible(things_.size());
        const auto noteGiven = [&] {
            for (size_t i = 0; i < things_.size(); ++i)
                possible[i].insert(given_[i]);
        };
        if (!find(std::nullopt))
            return std::nullopt;
        noteGiven();
        for (size_t i = 0; i < things_.size(); ++i)
            for (const int line : things_[i].lines()) {
                if (possible[i].count(line) > 0)
                    continue;
                if (find(std::pair(i, line)))
                    noteGiven();
                else if (ranOut_)
                    possible[i].insert(line);
            }
        return possible;
    }

    // Whether no search of the last possibleLines ran out: each line it
    // gave has a sharing.
    bool exact() const { return exact_; }

private:
    // Finds a sharing (given_), with thing `fixed` given to `line` when asked.
    bool find(std::optional<std::pair<size_t, int>> fixed)
    {
        fixed_ = fixed;
        steps_ = 0;
        ranOut_ = false;
        const bool found = give(0);
        exact_ = exact_ && !ranOut_;
        return found;
    }
    bool hangsFromWhatItWasGiven(size_t index)
    {
        return hanging_.surelyHangs(thingOf(things_[index]), given_[index], &trial_);
    }

    bool give(size_t index)
    {
        if (++steps_ > StepsPerSearch || hanging_.spent()) {
            ranOut_ = true;
            return false;
        }
        if (index == things_.size()) {
            // What was given later may hang a line from what it was given earlier.
            for (size_t i = 0; i < things_.size(); ++i)
                if (hangsFromWhatItWasGiven(i))
                    return false;
            return true;
        }
        const Shared &thing = things_[index];
        const bool powerSource = thing.powerSource;
        const std::span<const int> lines = thing.lines();
        const std::vector<std::size_t> &places = placesOf_[index];
        std::vector<qint64> &left = left_[powerSource];
        for (const std::size_t place : places)
            --left[place];
        // Each line of the thing can still reach the fewest it needs.
        const auto counts = [&](std::size_t place) {
            const LineNeeds &needs = *needsOf_[place];
            return needs.alone[powerSource] + left[place] >= needs.fewest[powerSource];
        };
        const bool fixed = fixed_ && fixed_->first == index;
        bool found = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int line = lines[i];
            if (fixed && line != fixed_->second)
                continue;
            LineNeeds &needs = *needsOf_[places[i]];
            if (needs.alone[powerSource] + 1 > needs.most[powerSource])
                continue;
            ++needs.alone[powerSource];
            given_[index] = line;
            trial_.tell(thingOf(thing), line);
            found = std::ranges::all_of(places, counts) && !hangsFromWhatItWasGiven(index) && give(index + 1);
            trial_.untell(thingOf(thing), line);
            --needs.alone[powerSource];
            if (found || ranOut_ || fixed)
                break;
        }
        for (const std::size_t place : places)
            ++left[place];
        return found;
    }

    const HangingRelation &hanging_;
    HangingRelation::Trial &trial_; // what is told, and what the sharing tried so far gives each line
    const std::vector<Shared> things_;
    std::vector<LineNeeds *> needsOf_;               // by the line's place: what it needs (in the caller's map)
    std::vector<std::vector<std::size_t>> placesOf_; // by thing: the places of its lines, in their order
    std::vector<qint64> left_[2]; // by the line's place, of circuits [0] and power sources [1]: not given yet
    std::optional<std::pair<size_t, int>> fixed_;
    std::vector<int> given_; // the line of each thing
    int steps_ = 0;
    bool ranOut_ = false;
    bool exact_ = true;
};

// What the search of a group reads: its things in order, each with its
// lines, then each line (`lines`, ordered) with what it needs.
RingFreeSharing::GroupReading readingOf(const std::vector<Shared> &group, const std::set<int> &lines,
                                        std::map<int, LineNeeds> &needs)
{
    RingFreeSharing::GroupReading reading;
    for (const Shared &thing : group) {
        const std::span<const int> owners = thing.lines();
        reading.insert(reading.end(), {thing.powerSource ? 1 : 0, thing.id, std::ssize(owners)});
        reading.insert(reading.end(), owners.begin(), owners.end());
    }
    for (const int line : lines) {
        const LineNeeds &need = needs[line];
        reading.insert(
            reading.end(),
            {line, need.fewest[0], need.fewest[1], need.most[0], need.most[1], need.alone[0], need.alone[1]});
    }
    return reading;
}

// The groups of things that are shared out together: joined by the lines
// that may have brought them, and by the lines that may hang from them
// (`mayHang`, by thing), which may have brought others.
std::map<size_t, std::vector<size_t>> groupsOf(const std::vector<Shared> &things,
                                               const std::vector<std::set<int>> &mayHang)
{
    std::vector<size_t> parent(things.size());
    std::iota(parent.begin(), parent.end(), size_t{0});
    const auto root = [&parent](size_t i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    const auto join = [&](size_t i, size_t other) { parent[root(i)] = root(other); };
    // Things sharing one list of lines (a group) are joined at once, and
    // the list is walked once.
    std::map<int, size_t> firstOfLine;
    std::unordered_map<const int *, size_t> firstOfList;
    for (size_t i = 0; i < things.size(); ++i) {
        if (const auto [list, fresh] = firstOfList.emplace(things[i].group.data(), i); !fresh)
            join(i, list->second);
        else
            for (const int line : things[i].group)
                join(i, firstOfLine.emplace(line, i).first->second);
    }
    for (size_t i = 0; i < things.size(); ++i)
        for (const int line : mayHang[i])
            if (const auto at = firstOfLine.find(line); at != firstOfLine.end())
                join(i, at->second);
    std::map<size_t, std::vector<size_t>> groups;
    for (size_t i = 0; i < things.size(); ++i)
        groups[root(i)].push_back(i);
    return groups;
}

// The watched tables of a mark that hold the lines and the circuits.
enum MarkedTable { PartsRows, CircuitRows };
// Rows written beyond which a deletion is taken to have changed what the sharing reads.
constexpr std::size_t MarkedRows = 256;

// The rowids as parameters, and their marks.
std::pair<QString, QVariantList> rowidList(const std::unordered_set<qint64> &rowids)
{
    QVariantList ids;
    for (const qint64 rowid : rowids)
        ids << rowid;
    return {Database::placeholders(ids.size()), ids};
}

// A circuit as a mark keeps it, from a row of its rowid, CircuitID,
// PowerSourceID and LinkedCircuitID.
std::array<int, 3> circuitMark(const RowReader &row)
{
    return {static_cast<int>(row.integer(1)), static_cast<int>(row.integer(2)), static_cast<int>(row.integer(3))};
}

// Whether nothing the sharing reads was written since the project was
// marked (narrowAfterDeletion). What the lines that brought nothing stand on
// or draw from hangs nothing from them.
bool unchangedSinceMarked(Project &project)
{
    const std::shared_ptr<SharingMark> &mark = project.sharingMark();
    Database &db = project.database();
    if (!mark || mark->db != &db || mark->written->everything())
        return false;
    const std::unordered_set<qint64> &circuits = mark->written->rows(CircuitRows);
    const std::unordered_set<qint64> &lines = mark->written->rows(PartsRows);
    // Any other row written is an owner record's.
    if (mark->written->rowCount() != circuits.size() + lines.size())
        return false;
    if (!circuits.empty()) {
        const auto [marks, ids] = rowidList(circuits);
        size_t same = 0;
        db.forEachRow(
            u"SELECT rowid, CircuitID, PowerSourceID, LinkedCircuitID FROM Circuit WHERE rowid IN (%1)"_s.arg(marks),
            ids, [&](const RowReader &row) {
                const auto found = mark->circuits.find(row.integer(0));
                if (found != mark->circuits.end() && found->second == circuitMark(row))
                    ++same;
            });
        if (same != circuits.size())
            return false;
    }
    if (lines.empty())
        return true;
    const auto [marks, ids] = rowidList(lines);
    return !db.scalar(u"SELECT EXISTS (SELECT 1 FROM Parts WHERE rowid IN (%1) AND %2)"_s.arg(
                          marks, Ownership::bringsSomething(u"Parts.PartID"_s)),
                      ids)
                .toBool();
}

} // namespace

void RingFreeSharing::ruleOutOwnersHangingFromIt(Project &project, HangingRelation &hanging,
                                                 HangingRelation::Trial &told)
{
    Ownership ownership(project);
    using List = std::shared_ptr<const std::vector<int>>;
    // The list a thing shares with others: its group's, or its own.
    const auto namedList = [](const HangingRelation::Owners &owners) -> const List & {
        return owners.group ? owners.group : owners.lines;
    };
    // Of circuits [0] and power sources [1]: line -> how many of the kind it
    // may have brought; what several lines may have brought, by id.
    std::map<int, int> candidates[2];
    std::vector<int> shared[2];
    for (const int kind : {0, 1}) {
        // Things naming one group count for each of its lines once per thing
        // (but the lines they leave out): the group's lines are walked once,
        // not once per thing.
        std::unordered_map<const std::vector<int> *, int> namings;
        for (const auto &[id, owners] : hanging.owned(kindOf(kind == 1))) {
            ++namings[namedList(owners).get()];
            if (owners.group)
                for (const int line : owners.leftOut)
                    --candidates[kind][line];
            if (owners.size() > 1)
                shared[kind].push_back(id);
        }
        for (const auto &[lines, things] : namings)
            for (const int line : *lines)
                candidates[kind][line] += things;
        std::ranges::sort(shared[kind]);
    }
    // Each list of lines as a set, made when first asked; a set keeps its
    // list, so that a list made later cannot take over its address.
    std::unordered_map<List, std::unordered_set<int>> lineSets;
    const auto names = [&lineSets](const List &lines, int line) {
        auto [set, fresh] = lineSets.try_emplace(lines);
        if (fresh)
            set->second.insert(lines->begin(), lines->end());
        return set->second.count(line) > 0;
    };
    for (int round = 0; round < MaxRounds && !hanging.spent(); ++round) {
        bool toldOne = false;
        for (const int kind : {0, 1})
            for (const int id : shared[kind]) {
                const HangingRelation::Thing thing = thingOf(kind == 1, id);
                const HangingRelation::Owners &owners = hanging.owned(thing.kind).at(id);
                if (hanging.spent())
                    break;
                if (owners.size() < 2)
                    continue;
                // Only the lines the walk reached can be ruled out: they are
                // looked up among the thing's lines (a group's hashed once
                // for all its things), not its lines among them.
                std::unordered_set<int> out;
                for (const int line : hanging.surelyHangingFrom(thing, &told).lines)
                    if (names(namedList(owners), line) && !owners.leavesOut(line) && candidates[kind][line] > 1)
                        out.insert(line);
                if (out.empty() || out.size() == owners.size())
                    continue;
                const auto keeps = [&out](int line) { return out.count(line) == 0; };
                keepOwners(ownership, kind == 1, id, keeps);
                for (const int line : out)
                    --candidates[kind][line];
                if (hanging.keepOwners(thing, keeps) == 1) {
                    told.tell(thing, owners.list().front());
                    toldOne = true;
                }
            }
        if (!toldOne)
            break;
    }
}

void RingFreeSharing::narrow(Project &project, const OwnershipDerivation::Looks &looks) { narrow(project, looks, {}); }

RingFreeSharing::Ringed RingFreeSharing::narrow(Project &project, const OwnershipDerivation::Looks &looks,
                                                const LeftWhole &leftWholeBefore)
{
    // What counting rules out can leave things to one line, which counts
    // for that line in the next reading.
    LeftWhole leftWhole;
    Ringed ringed;
    for (int round = 0; round < MaxRounds && shareOutOnce(project, looks, leftWholeBefore, leftWhole, ringed);
         ++round) { }
    remember(project, project);
    project.sharingMark()->leftWhole = std::move(leftWhole);
    return ringed;
}

void RingFreeSharing::remember(Project &project, Project &sharedOutIn)
{
    Database &db = project.database();
    auto mark = std::make_shared<SharingMark>();
    mark->db = &db;
    if (const std::shared_ptr<SharingMark> &before = sharedOutIn.sharingMark())
        mark->leftWhole = std::move(before->leftWhole);
    // The lines and the circuits first (MarkedTable), then the owner records.
    std::vector<QByteArray> tables{"Parts", "Circuit"};
    std::ranges::move(Ownership::recordTables(), std::back_inserter(tables));
    mark->written = db.watchRows(tables, MarkedRows);
    // Any row of what the relation reads: whether one was written is all that is asked.
    tables.insert(tables.end(), {"Accessory", "UnitSecondCircuit"});
    mark->otherWrites = db.watchRows(std::move(tables), 0);
    db.forEachRow(u"SELECT rowid, CircuitID, PowerSourceID, LinkedCircuitID FROM Circuit"_s, {},
                  [&mark](const RowReader &row) { mark->circuits[row.integer(0)] = circuitMark(row); });
    mark->written->clear();
    mark->otherWrites->clear();
    project.sharingMark() = std::move(mark);
}

RingFreeSharing::SeenKept::SeenKept(Project &project) : mark_(project.sharingMark())
{
    if (!mark_)
        return;
    if (mark_->written)
        written_ = std::make_shared<RowWatch>(*mark_->written);
    if (mark_->otherWrites)
        otherWrites_ = std::make_shared<RowWatch>(*mark_->otherWrites);
}

RingFreeSharing::SeenKept::~SeenKept()
{
    if (written_)
        *mark_->written = *written_;
    if (otherWrites_)
        *mark_->otherWrites = *otherWrites_;
}

void RingFreeSharing::beginDeletion(Project &project)
{
    if (const std::shared_ptr<SharingMark> &mark = project.sharingMark(); mark && !mark->otherWrites->empty())
        mark->leftWhole.clear();
}

RingFreeSharing::Ringed RingFreeSharing::narrowAfterDeletion(Project &project, const OwnershipDerivation::Looks &looks)
{
    const std::shared_ptr<SharingMark> &mark = project.sharingMark();
    if (!unchangedSinceMarked(project)) {
        LeftWhole leftWhole;
        if (mark && mark->db == &project.database())
            leftWhole = std::move(mark->leftWhole);
        return narrow(project, looks, leftWhole);
    }
    // What the deletion wrote is seen; the mark stands for what is left.
    mark->written->clear();
    mark->otherWrites->clear();
    return {};
}

bool RingFreeSharing::shareOutOnce(Project &project, const OwnershipDerivation::Looks &looks,
                                   const LeftWhole &leftWholeBefore, LeftWhole &leftWhole, Ringed &ringed)
{
    leftWhole.clear();
    ringed.clear();
    Database &db = project.database();
    // Where nothing is recorded as brought by one of several lines (with
    // unit 0), the project tells who brought everything: it is read no further.
    if (!Ownership(project).leavesSomethingShared())
        return false;
    HangingRelation hanging(project);
    HangingRelation::Trial told;
    ruleOutOwnersHangingFromIt(project, hanging, told);
    std::vector<Shared> things;
    for (const bool powerSource : {false, true})
        for (const auto &[id, owners] : hanging.owned(kindOf(powerSource)))
            if (owners.size() > 1)
                things.push_back({powerSource, id, &owners, owners.group ? *owners.group : owners.list()});
    if (things.empty())
        return false;
    std::ranges::sort(things, {}, [](const Shared &thing) { return std::pair(thing.powerSource, thing.id); });

    std::map<int, LineNeeds> needs;
    // Each line named in the owner records, which the things' lines are among.
    const QString named = u"SELECT PartID, Quantity, PartNumber, VType FROM Parts WHERE %1"_s.arg(
        Ownership::bringsSomething(u"Parts.PartID"_s));
    db.forEachRow(named, {}, [&](const RowReader &row) {
        const int line = static_cast<int>(row.integer(0));
        const qint64 quantity = row.integer(1);
        LineNeeds &need = needs[line];
        // A supply's unit brought one power source, and nothing else does.
        need.fewest[1] = need.most[1] = category::isSupply(row.text(3)) ? quantity : 0;
        if (looks)
            if (const std::optional<BroughtCircuitsLook> look = looks(row.text(2), row.text(3))) {
                need.fewest[0] = quantity * std::min(look->classA, look->classB);
                need.most[0] = quantity * std::max(look->classA, look->classB);
            }
        const auto countAlone = [&need](const HangingRelation::Thing &thing) {
            ++need.alone[thing.kind == HangingRelation::Kind::PowerSource];
        };
        std::ranges::for_each(hanging.broughtAlone(line), countAlone);
        std::ranges::for_each(told.alone[line], countAlone);
    });
    Ownership ownership(project);

    // A line that alone brought as many as its units bring brought no more:
    // it is no owner of what it may have brought with others. A record taken
    // from a file may still name it; the rows are read again after.
    bool counted = false;
    std::unordered_set<int> full[2]; // of circuits [0] and power sources [1]: the lines that brought no more
    for (const auto &[line, need] : needs)
        for (const bool powerSource : {false, true})
            if (need.alone[powerSource] >= need.most[powerSource])
                full[powerSource].insert(line);
    // Things that share one list of lines (a group's) count its lines once;
    // a thing leaving some of its group out asks its few full lines, or
    // counts its own, whichever are fewer: a chain of look-alike supplies
    // costs each power source its lines left out, not its group.
    std::map<std::pair<bool, const void *>, std::ptrdiff_t> fullOfList;
    std::unordered_map<const int *, std::unordered_set<int>> groupSets;
    for (const Shared &thing : things) {
        const std::unordered_set<int> &fullLines = full[thing.powerSource];
        if (fullLines.empty())
            continue;
        const auto isFull = [&fullLines](int line) { return fullLines.count(line) > 0; };
        std::optional<std::ptrdiff_t> fullOwners;
        const HangingRelation::Owners &owners = *thing.owners;
        if (owners.group && fullLines.size() < owners.size()) {
            const auto [made, fresh] = groupSets.try_emplace(thing.group.data());
            std::unordered_set<int> &group = made->second;
            if (fresh)
                group.insert(thing.group.begin(), thing.group.end());
            // A group naming a line twice is counted as listed.
            if (group.size() == thing.group.size())
                fullOwners = std::ranges::count_if(fullLines, [&group, &owners](int line) {
                    return group.count(line) > 0 && !owners.leavesOut(line);
                });
        }
        if (!fullOwners) {
            const auto [listed, fresh] = fullOfList.try_emplace({thing.powerSource, owners.listIdentity()});
            std::ptrdiff_t &fullListed = listed->second;
            if (fresh)
                owners.forEach([&](int line) { fullListed += isFull(line) ? 1 : 0; });
            fullOwners = fullListed;
        }
        if (*fullOwners > 0 && *fullOwners < static_cast<std::ptrdiff_t>(owners.size())) {
            keepOwners(ownership, thing.powerSource, thing.id, [&isFull](int line) { return !isFull(line); });
            counted = true;
        }
    }
    if (counted)
        return true;

    // What may hang from each thing joins groups; a group that is too large
    // already by its lines is not searched, and its walks are spared.
    std::vector<std::set<int>> mayHang(things.size());
    for (const auto &[root, members] : groupsOf(things, mayHang))
        if (members.size() <= MostShared)
            for (const size_t i : members)
                if (!hanging.spent())
                    mayHang[i] = hanging.mayHangFrom(thingOf(things[i])).lines;
    for (const auto &[root, members] : groupsOf(things, mayHang)) {
        if (members.size() > MostShared || hanging.spent())
            continue;
        // Where none of the lines may hang from any of the things, every
        // sharing is without a ring: what counting alone tells is the
        // derivation's.
        std::set<int> groupLines;
        for (const size_t i : members)
            groupLines.insert(things[i].lines().begin(), things[i].lines().end());
        if (std::ranges::none_of(members, [&](size_t i) {
                return std::ranges::any_of(mayHang[i], [&groupLines](int line) { return groupLines.count(line) > 0; });
            }))
            continue;
        std::vector<Shared> group;
        std::ranges::transform(members, std::back_inserter(group), [&things](size_t i) { return things[i]; });
        GroupReading reading = readingOf(group, groupLines, needs);
        if (const auto before = leftWholeBefore.find(reading); before != leftWholeBefore.end()) {
            // As the search went last time: where it took the last steps
            // the relation allows, the groups after it are left as well.
            if (before->second)
                hanging.spend();
            leftWhole.insert(*before);
            continue;
        }
        GroupSearch search(hanging, told, group, needs);
        const std::optional<std::vector<std::set<int>>> possible = search.possibleLines();
        if (!possible) {
            // Searched to its end, no sharing is without a ring.
            if (search.exact())
                ringed.push_back(groupLines);
            continue;
        }
        bool whole = true;
        for (size_t i = 0; i < group.size(); ++i) {
            const Shared &thing = group[i];
            const std::set<int> &lines = (*possible)[i];
            if (lines.size() == thing.owners->size())
                continue;
            whole = false;
            keepOwners(ownership, thing.powerSource, thing.id, [&lines](int line) { return lines.count(line) > 0; });
            // What is now one line's is followed by the groups after this one.
            if (lines.size() == 1)
                told.tell(thingOf(thing), *lines.begin());
        }
        if (whole && (search.exact() || hanging.spent()))
            leftWhole.emplace(std::move(reading), hanging.spent());
    }
    return false;
}

} // namespace bvst
