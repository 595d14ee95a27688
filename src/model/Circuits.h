#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace bvst {

class Project;

// The circuits of the kinds a deletion closes up (renumberBroughtKinds, and
// a power source's), read once in the order their numbers run: the name a
// circuit will have once others went and the numbers closed up.
class CircuitNumbering {
public:
    explicit CircuitNumbering(Project &project);
    // The circuit's name once the circuits `gone` went.
    QString nameOnceGone(int circuitId, const std::set<int> &gone) const;

private:
    struct Place {
        QString kind;
        QString name;
        int at = 0; // its place among its kind's circuits
    };
    std::map<int, Place> places_;
};

// Creating circuits in bulk, keeping the numbers of one kind consecutive, and
// the small lookups between circuits, part lines and power sources. The
// operations that change circuits leave the circuit names and the tree as
// they were: callers call Project::loadCircuitNames() afterwards.
class Circuits {
public:
    explicit Circuits(Project &project) : project_(project) { }

    // Adds `units` power sources of one supply or voice-system model, each
    // with the circuits its configuration element lists, numbered on from the
    // highest number of each kind. Gives the new power sources' ids.
    std::vector<int> addPowerSource(const QString &partNumber, int units, const pugi::xml_node &configElement);

    // Adds `count` circuits named "<kind> <n>[ <suffix>]" on a power source,
    // optionally each linked to a supplying circuit, then renumbers the kind.
    // Gives the new circuits' ids in the order they were made.
    std::vector<int> addCircuits(const QString &kind, int count, int powerSourceId, double capacity,
                                 const QString &suffix, const std::optional<std::vector<int>> &links = std::nullopt,
                                 const QString &modulePartNumber = QString());

    // Numbers the circuits whose names begin with the kind 1..n in
    // power-source, then circuit-id order; for SLC loops the panel's own loop
    // comes first and the second loop next, whatever their ids. Each SLC
    // loop's counters follow its circuit to its new number (up or down), and
    // a number no loop keeps counts nothing; pairing records follow the
    // circuits their lines stand on.
    void renumberCircuits(const QString &kind);
    // The kinds one after another, as renumberCircuits numbers each.
    void renumberCircuits(const QStringList &kinds);
    // After brought circuits went: the kinds modules, loop expanders and
    // amplifiers bring (IDC, SLC, NAC, Speaker) close up, and `more` besides
    // (the part numbers that name the circuits they bring).
    void renumberBroughtKinds(const QStringList &more = {});

    // The number in a circuit name: the second word when it is all digits, else 1.
    static int circuitNumber(const QString &name);

    int nextCircuitId();
    // The first circuit-name entry whose name is exactly this; -1 when none.
    int circuitKey(const QString &name) const;
    // By the table's text equality; 0 when no circuit has the name.
    int linkedCircuitId(const QString &name);
    int circuitId(const QString &name);
    // For an id without a row: "" and 0.
    QString circuitName(int circuitId);
    int circuitPowerSourceId(int circuitId);
    int partPowerSourceId(int partId);
    QString powerSourceName(int powerSourceId);
    // True when a part line (not an accessory) carries the part number.
    bool partExists(const QString &partNumber);

    // The number of circuits in the configuration.
    int circuitCount();
    // Every circuit's name, in row order.
    QStringList circuitNamesInRowOrder();
    // The circuits whose name is LIKE `pattern` ('\' escapes), with an id
    // above `aboveCircuitId` (0: any) on `powerSourceId` (0: any), in id
    // order; those marked as brought by `broughtBy` when it is not empty.
    QList<int> circuitsLike(const QString &pattern, int aboveCircuitId, int powerSourceId,
                            const QString &broughtBy = QString());
    // The names of the circuits a circuit supplies, in circuit-id order.
    QStringList circuitsSuppliedBy(int circuitId);
    // Gives one circuit of a power source a new name; its loads stay as they are.
    void renameCircuit(int powerSourceId, int circuitId, const QString &name);

private:
    int highestNumberOf(const QString &kind);
    // Circuits among newCircuitIds were just made: an SLC loop among them starts with no counts.
    void renumber(const QStringList &kinds, const QSet<int> &newCircuitIds);
    Project &project_;
};

} // namespace bvst
