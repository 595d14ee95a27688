#pragma once

#include <QRegularExpression>
#include <QString>

#include <vector>

namespace bvst {

// What the circuits a part's add brings look like, as the catalogue tells it
// (ModuleCircuits): enough to find them again among the circuits of a
// configuration that does not say who brought what, and to tell whether a
// file's claim that a line brought a circuit is one its part could make.
struct BroughtCircuitsLook {
    QString kind;   // names are "<kind> <n>[ <suffix>]"
    QString suffix; // "" for none
    std::vector<double> capacities;
    enum class Place { Panel, LinesPowerSource };
    Place place = Place::Panel; // power source 1, or that of the circuit the part stands on
    enum class Feed { Own, AnyCircuit, LinesCircuit };
    Feed feed = Feed::Own;               // its power source, a circuit chosen for it, or the circuit the part stands on
    int classA = 1;                      // circuits one unit brings, wired Class A
    int classB = 1;                      // and Class B (the same when the part has no choice)
    bool unitsDrawSecondCircuit = false; // each unit draws its own current from a second circuit
    bool fedBySecondCircuit = false;     // each unit's circuits are fed by that second circuit

    // A circuit as the look is matched against it.
    struct Circuit {
        int circuitId = 0;
        int powerSourceId = 0;
        QString name;
        double max = 0.0;
        int linkedCircuitId = 0;
    };
    // Where the line that may have brought it stands.
    struct Line {
        int circuitId = 0;
        int powerSourceId = 0;
    };

    // The names its circuits take, whole.
    QRegularExpression namePattern() const;
    // Whether a line standing where `line` stands may have brought the
    // circuit: by its name (`name`, this look's namePattern()), its power
    // source, what feeds it and its capacity.
    bool mayHaveBrought(const QRegularExpression &name, const Line &line, const Circuit &circuit) const;
    // Of where `line` stands, what its circuits hang from: the circuit they are fed by, the power source they stand on.
    Line hangingAt(const Line &line) const;
    // The power source its circuits stand on for a line standing where `line` stands.
    int powerSourceFor(const Line &line) const;
    // The most circuits `units` units bring, each wired Class A or B.
    qint64 mostCircuits(qint64 units) const;
    // Whether `units` units, each wired either way, bring a number of
    // circuits from `atLeast` to `atMost`.
    bool mayBring(qint64 units, qint64 atLeast, qint64 atMost) const;

    // Whether two capacities, single values read from the catalogue, a
    // template and a file, are the same.
    static bool sameCapacity(double a, double b);
};

} // namespace bvst
