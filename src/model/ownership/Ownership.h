#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace bvst {

class Project;

// An operation needs to know who brought something, and the configuration
// cannot say: nothing is changed, and the message says what is unclear.
class OwnershipUnclear : public std::runtime_error {
public:
    explicit OwnershipUnclear(const QString &message) : std::runtime_error(message.toStdString()), message_(message) { }
    QString message() const { return message_; }

private:
    QString message_;
};

// The user closed a question about who brought what that an operation asked
// in the middle of its work: the operation stops with nothing changed, and
// nothing more is said.
class OwnershipAnswerWithheld : public std::runtime_error {
public:
    OwnershipAnswerWithheld() : std::runtime_error("The question of who brought what was not answered.") { }
};

// Who brought what, by id (README.md says what is stored and who asks). A
// unit is a place 1..Quantity on its line: a line raised by a later add gets
// its units behind the ones it had, and when units go the rest close up in
// their order. A line whose units draw from several second circuits has no
// unit rows. What the rows cannot tell stays open, and the operations that
// need it never guess: the deletions ask the user (before their unit of
// work, or inside it as a deletion reaches a line it takes along) and write
// the answers here (settle); without an answer they refuse
// (OwnershipUnclear). Every write belongs to the caller's unit of work.
class Ownership {
public:
    explicit Ownership(Project &project) : project_(project) { }

    // What a line brings: circuits or power sources.
    enum class Kind { Circuit, PowerSource };

    struct Owner {
        int partId = 0;
        qint32 unit = 0; // 0: which unit of the line cannot be told
        bool operator==(const Owner &) const = default;
        auto operator<=>(const Owner &) const = default;
    };
    // The lines that brought or may have brought one thing. Where each of
    // many things may have been brought by any of the same lines (a group),
    // they share one list of those lines, held once however many things
    // name it; a thing may leave a few of the group's lines out (those that
    // cannot have brought it), and its own list is made only when asked.
    class Owners {
    public:
        Owners() = default;
        Owners(std::initializer_list<Owner> owners) : list_(std::make_shared<const std::vector<Owner>>(owners)) { }
        Owners(std::vector<Owner> owners) // NOLINT(google-explicit-constructor): a list of owners is owners
            : list_(std::make_shared<const std::vector<Owner>>(std::move(owners)))
        {
        }
        // The lines of group `groupId`, each with unit 0, but those in
        // `except` (PartIDs, sorted).
        static Owners group(int groupId, std::shared_ptr<const std::vector<Owner>> lines,
                            std::shared_ptr<const std::vector<int>> except = {})
        {
            Owners owners;
            owners.group_ = groupId;
            owners.groupLines_ = std::move(lines);
            if (except && !except->empty())
                owners.except_ = std::move(except);
            else
                owners.list_ = owners.groupLines_;
            return owners;
        }
        // The same group but `lines` (PartIDs, sorted).
        Owners leavingOut(std::vector<int> lines) const
        {
            return group(group_, groupLines_, std::make_shared<const std::vector<int>>(std::move(lines)));
        }
        // The group's lines but `out` (PartIDs of the group's, sorted): the
        // group leaving those out where that is worth it (at least two kept,
        // and no more left out), else the lines kept one by one.
        Owners allBut(std::vector<int> out) const;
        // The group's id; 0 where the owners are named one by one.
        int groupId() const { return group_; }
        // Every line of the group, those left out included; the list itself
        // where the owners are named one by one.
        const std::vector<Owner> &groupLines() const { return groupLines_ ? *groupLines_ : list(); }
        // The group's lines left out, sorted.
        const std::vector<int> &except() const { return except_ ? *except_ : NoLines; }
        bool leavesOut(int partId) const
        {
            return except_ && std::binary_search(except_->begin(), except_->end(), partId);
        }
        const std::vector<Owner> &list() const;
        operator const std::vector<Owner> &() const { return list(); } // NOLINT(google-explicit-constructor)
        auto begin() const { return list().begin(); }
        auto end() const { return list().end(); }
        size_t size() const { return list().size(); }
        bool empty() const { return list().empty(); }
        const Owner &front() const { return list().front(); }
        bool operator==(const Owners &other) const { return list() == other.list(); }

    private:
        static inline const std::vector<Owner> NoOwners;
        static inline const std::vector<int> NoLines;
        // Made from the group's lines when first asked where some are left out.
        mutable std::shared_ptr<const std::vector<Owner>> list_;
        std::shared_ptr<const std::vector<Owner>> groupLines_;
        std::shared_ptr<const std::vector<int>> except_;
        int group_ = 0;
    };
    // A circuit or power source and the line (with its unit) that brought
    // it, or every line that may have.
    struct Owned {
        int id = 0;
        Owners owners;
        // One line and its unit.
        bool isClear() const { return owners.size() == 1 && owners.front().unit > 0; }
        // Whether the line alone brought it, whichever of its units did.
        bool broughtAloneBy(int partId) const
        {
            return std::ranges::all_of(owners, [partId](const Owner &o) { return o.partId == partId; });
        }
        bool operator==(const Owned &) const = default;
    };

    // Brought circuits and power sources: `ids` in unit order, `perUnit` of
    // them for each unit from `firstUnit` on.
    void bringCircuits(int partId, qint32 firstUnit, int perUnit, const std::vector<int> &ids);
    void bringPowerSources(int partId, qint32 firstUnit, const std::vector<int> &ids);
    // What may have brought one circuit or power source; replaces what was recorded.
    void setCircuitOwners(int id, const std::vector<Owner> &owners) { setOwners(Kind::Circuit, id, owners); }
    void setPowerSourceOwners(int id, const std::vector<Owner> &owners) { setOwners(Kind::PowerSource, id, owners); }
    // Units `firstUnit` .. `firstUnit + units - 1` of the line draw their own
    // current from the circuit: one write for the whole run.
    void setUnitSecondCircuit(int partId, qint32 firstUnit, qint32 units, int circuitId);

    // Units `first` .. `last` of a line that draw their own current from one circuit.
    struct UnitRun {
        int partId = 0;
        qint32 first = 0;
        qint32 last = 0;
        int circuitId = 0;
    };
    // What a project just read was told, written at once into records that
    // are empty (after clear(), or forgetting those things): by the row, not
    // a search a row. Things whose owners are one group are written as
    // naming that group, whose id no record names yet.
    void tellAll(const std::vector<Owned> &circuits, const std::vector<Owned> &powerSources,
                 const std::vector<UnitRun> &units);

    // A group id that no record names yet.
    int freeGroupId() const;
    // Circuits or power sources that go (a supply's, to be told again): no
    // record names them any more, and no unit draws from such a circuit; a
    // few statements for them all.
    void forget(Kind kind, const std::vector<int> &ids);
    // A line that goes: it brought nothing and may have brought nothing any more.
    void forgetLine(int partId);
    // A line merged into another of its part number (`to`, which had
    // `unitsBefore` units; `from` brings `unitsMoved`): its units follow
    // those, with what they brought.
    void joinLine(int from, int to, qint32 unitsBefore, qint32 unitsMoved);
    // Units of a line that went: what they brought is gone already; the
    // units behind them close up.
    void closeUpUnits(int partId, const std::set<qint32> &gone);
    // The user's answer for a line: of what it may have brought with other
    // lines, `circuits` and `powerSources` are its own (it alone brought
    // them); the rest it did not bring, and they stay with the other lines
    // that may have (with the one line, when only one remains).
    void settle(int partId, const std::vector<int> &circuits, const std::vector<int> &powerSources);
    // Empties every record (before they are told again).
    void clear();

    // What the line brought or may have brought, in unit order (unit 0 last), then by id.
    std::vector<Owned> circuitsOf(int partId) const { return owned(Kind::Circuit, partId); }
    std::vector<Owned> powerSourcesOf(int partId) const { return owned(Kind::PowerSource, partId); }
    // The power sources only the line is named for, in its unit order (unit
    // 0 last), then by id: probes through the owners' indexes, however many
    // other lines may have brought the rest.
    std::vector<int> powerSourcesAlone(int partId) const;
    // Line -> how many power sources it alone is named for.
    std::map<int, qint64> powerSourceCountsAlone() const;
    // Whether some thing is recorded as brought by any of several lines,
    // which unit not told: only then is there anything to share out.
    bool leavesSomethingShared() const;
    std::vector<Owner> circuitOwners(int id) const { return ownersOf(Kind::Circuit, id); }
    std::vector<Owner> powerSourceOwners(int id) const { return ownersOf(Kind::PowerSource, id); }
    // Every recorded circuit and power source, by id.
    std::vector<Owned> circuits() const { return owned(Kind::Circuit); }
    std::vector<Owned> powerSources() const { return owned(Kind::PowerSource); }
    // Unit -> the second circuit it draws from; empty when none is recorded.
    std::map<qint32, int> unitSecondCircuits(int partId) const;
    // Every line's units and the second circuits they draw from, by PartID.
    std::map<int, std::map<qint32, int>> unitSecondCircuits() const;
    // How many circuits each of the lines (PartIDs, sorted) brought or may
    // have brought in all: one query, however many lines share them.
    std::map<int, qint64> circuitCounts(const std::vector<int> &partIds) const;
    bool bringsAnything(int partId) const;
    // The condition, for a query of the rows, that the line `line` names (a
    // bound value or a column) brought or may have brought something: the one
    // rule for every question of the kind.
    static QString bringsSomething(const QString &line);
    // The tables of the records, for a watch of what is written to them.
    static std::vector<QByteArray> recordTables();
    // Whether the line brought a circuit or power source that no other line may have brought.
    bool bringsAnythingAlone(int partId) const;

    // Everything the line brought, for the line to go whole with it; the
    // refusal when something may have been brought by another line as well,
    // unless that line goes in the same operation (`goingToo`).
    struct Brought {
        std::vector<Owned> circuits;
        std::vector<Owned> powerSources;
    };
    Brought wholeLine(int partId, const std::set<int> &goingToo = {}) const;
    // Whether wholeLine would refuse: the line may have brought something
    // that a line not in `goingToo` may have brought as well.
    bool sharesWithOthers(int partId, const std::set<int> &goingToo = {}) const;
    static std::vector<int> idsOf(const std::vector<Owned> &things);
    // The other lines that may have brought something of the kind the line
    // may have brought; with `among`, of those things only.
    std::set<int> othersSharing(Kind kind, int partId, const std::optional<std::vector<int>> &among = {}) const;

    // How a line is named in messages: "the QV-MONITOR on SLC 2".
    QString lineName(int partId) const;
    // How lines are named in a list of what to remove: each by its part
    // number ("QV-MONITOR") where no other line of that part number stands
    // in the configuration, else as lineName names it.
    QStringList linesInList(const std::vector<int> &partIds) const;
    // "a, b and c", or with `word` "a, b or c".
    static QString joined(const QStringList &names, const QString &word = QStringLiteral("and"));
    // The refusal where `things` the line brought may also have been brought by the `others`.
    static QString unclearMessage(Kind kind, const QString &line, const QStringList &things, const QStringList &others);
    static QString unclearUnitsMessage(const QString &line);
    static QString unclearSecondCircuitsMessage(const QString &line, const QStringList &circuits);
    static QString unclearOptionsMessage(const QString &line);
    // How a power source is named in messages and questions: "GRPS-24QS6 (with NAC 8)".
    QString powerSourceLabel(int powerSourceId) const;

private:
    // With `partId`, the things of the kind the line is named for, alone or
    // through a group, in its unit order (unit 0 last) then by id; with `id`,
    // that thing; with neither, all by id; each with every line named for it.
    std::vector<Owned> owned(Kind kind, std::optional<int> partId = {}, int id = 0) const;
    std::vector<Owner> ownersOf(Kind kind, int id) const;
    void setOwners(Kind kind, int id, const std::vector<Owner> &owners);
    // After lines left the groups: a thing left with one of their lines (or
    // none) names it alone, and a group no thing names goes.
    void tidyGroups(const std::vector<int> &groupIds);
    Project &project_;
};

} // namespace bvst
