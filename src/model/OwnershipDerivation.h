#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace bvst {

class Project;

// What the circuits a part's add brings look like, as the catalogue tells it
// (ModuleCircuits): enough to find them again among the circuits of a
// configuration that does not say who brought what.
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
};

// Who brought what, told again for a project read from a file, which does not
// keep it: from the circuits' names, capacities, power sources and links, the
// power sources' names, the lines' quantities, second-circuit lists and
// option rows, and the pairing records. A circuit is given to a line when
// only that line could have brought it and the line's circuits number what
// its units bring; a supply's power sources when it is the only line of its
// part number and they number its units. The second loop is the option
// line's. Each unit's second circuit is told when the line draws from one
// circuit only, or when each unit's circuits are fed by the circuit it draws
// from. A pairing record's options are told when the lines' option rows
// leave one way to share them among the records (a record may carry more of
// an option than it has units). Whatever is not told stays open (Ownership),
// and the operations that need it ask the user or use what the lines tell
// for the units they take together.
class OwnershipDerivation {
public:
    // The look of a part's brought circuits by part number and category
    // code; none for parts that bring none (supplies are told apart by their
    // category codes).
    using Looks = std::function<std::optional<BroughtCircuitsLook>(const QString &partNumber, const QString &vType)>;

    // One unit of work: replaces every ownership record and every pairing
    // record's options, and marks each circuit given to a line as brought by
    // its part (`ModuleAdd`). Gives the part numbers whose brought circuits
    // or power sources cannot be given to one line, or do not number what
    // its units bring.
    static QStringList derive(Project &project, const Looks &looks);

    // The power sources of one supply or voice-system part number told
    // again from its lines, after they were brought in line by count.
    static void retellSupplies(Project &project, const QString &partNumber);
};

} // namespace bvst
