#pragma once

#include "model/SecondCircuitList.h"
#include "model/ownership/BroughtCircuitsLook.h"
#include "model/ownership/Ownership.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace bvst {

class CatalogueLookup;
class Database;
class MicroUnits;
class Project;

// Who brought what, told again from the rows of a file that does not keep
// it; whatever cannot be told stays open (Ownership), and the operations that
// need it ask the user.
class OwnershipDerivation {
public:
    // The look of a part's brought circuits by part number and category
    // code; none for parts that bring none (supplies are told apart by their
    // category codes).
    using Looks = std::function<std::optional<BroughtCircuitsLook>(const QString &partNumber, const QString &vType)>;

    // What the telling held of who may have brought what, at its largest:
    // the lines its lists of each circuit's possible bringers name (and
    // those each leaves out), a list shared by the circuits that the same
    // look-alike lines may have brought counted once. It grows with the
    // rows, not with the look-alike lines times what they may have brought.
    struct Held {
        std::size_t listedLines = 0;
    };
    // One unit of work: replaces every ownership record and every pairing
    // record's options, and marks each circuit given to a line as brought by
    // its part (`ModuleAdd`). Gives the part numbers whose brought circuits
    // or power sources cannot be given to one line, or do not number what
    // its units bring; `held`, where given, gets what it held. Its time and
    // memory grow with the rows and with what may have been brought by
    // several lines, held and written once for each of them.
    static QStringList derive(Project &project, const Looks &looks, Held *held = nullptr);

    // A supply line and the power sources of its part number it cannot have
    // brought: those the circuit it stands on hangs from, and those it would
    // stand on or draw from something hanging from, once no line is told to
    // have brought one of them (each would wait for the other to be deleted
    // first).
    struct SupplyLine {
        int partId = 0;
        qint32 quantity = 0;
        std::vector<int> above; // sorted
        // Of those, the ones it hangs from other than through the circuits
        // it stands on and what feeds them (a deletion of the power source
        // would take those along): given one, the line could not go before
        // what hangs from that power source, nor that before the line.
        std::vector<int> deadEnds; // sorted
    };
    struct SupplyCount {
        std::vector<SupplyLine> lines; // by PartID
        std::vector<int> sources;      // by PowerSourceID, the panel's own left out
        // Lines were counted free of a power source through units another
        // line gives up once `going` went: told again, they are not.
        bool cut = false;
    };
    // The lines and power sources of one supply or voice-system part number,
    // who brought its power sources forgotten, to be told again by count.
    // A line hangs from a power source as the relation says, but not through
    // a circuit the power source feeds that several lines may have brought
    // (HangingRelation::hangingFromOwnFeeds), nor through a line of several
    // units that can give up what hangs from them once the supply lines
    // `going` (which the count takes whole) left the circuits those units
    // take (unitsFreeing). Writes inside the caller's unit of work.
    static SupplyCount forgetSupplies(Project &project, const QString &partNumber, const std::set<int> &going = {});
    // The power sources of the part number told again from its lines,
    // after they were brought in line by count: `count` is what
    // forgetSupplies gave before, in the same unit of work.
    static void retellSupplies(Project &project, const QString &partNumber, SupplyCount count);
    // Whether the power sources can be shared out among the lines (of
    // `count`), each keeping `quantities` units (a line keeping none goes),
    // as the telling would share them, with no line given one it hangs from
    // through another line and no lines left waiting for each other in a
    // ring: the check of a count before units go.
    static bool ringFree(const SupplyCount &count, const std::vector<qint32> &quantities);

    // The ids of the panel's own circuits, which no line brought: found by
    // what its template says of them, not by the template's ids, which a file
    // may have given other circuits. Each of the template's circuits takes
    // the first circuit in the file's order not taken yet that stands on the
    // panel's power source, is fed by none, has its capacity and is not the
    // second loop: by its name, else by its kind (renumbering changes the
    // numbers), else by its capacity alone (a circuit type change renames
    // it). None when the template cannot be read.
    static std::set<int> panelCircuits(Project &project);

    // A part line as the telling and the check of a file's record read it: its part, units,
    // where it stands and the circuits its units draw their own current from, and how much.
    struct Line {
        int partId = 0;
        QString partNumber;
        QString vType;
        qint32 quantity = 0;
        BroughtCircuitsLook::Line stand; // the circuit it stands on and that circuit's power source
        std::vector<SecondCircuitList::Pair> seconds;
        // The draws of `seconds`, summed by circuit.
        std::map<int, MicroUnits> drawsByCircuit() const;
    };
    static std::vector<Line> lines(Database &db); // every part line, by PartID
    // A circuit, and the part number whose add it is marked as brought by.
    struct Circuit : BroughtCircuitsLook::Circuit {
        QString moduleAdd;
    };
    // Every circuit (of one power source, or of all for 0), in the file's
    // order, not by id: the units of a line are numbered alike however
    // another program numbered the circuits.
    static std::vector<Circuit> circuits(Database &db, int powerSourceId = 0);
    // What each speaker-strobe line's option rows carry, by PartID, then option.
    static std::map<int, std::map<QString, qint64>> lineOptions(Database &db);
    // What one unit of the part draws from its second circuit, as the catalogue tells it.
    static MicroUnits unitSecondDraw(const CatalogueLookup &catalogue, const QString &partNumber);
    // The second circuit each unit of a line of the part (`look`) draws its
    // own current from, as the rows tell it once the circuits each unit
    // brought are known (`feeds`: for each unit, from 1 to the quantity, the
    // circuit feeding each circuit it brought): every unit from the one
    // circuit the line lists; else, where each unit's circuits are fed by
    // the second circuit it draws from, each from the one feeding all of its
    // circuits, so long as each listed circuit then carries exactly the draw
    // of the units told to it. None where that does not tell every unit, or
    // the units draw from none.
    static std::vector<Ownership::UnitRun> unitsSecondCircuits(const Line &line, const BroughtCircuitsLook &look,
                                                               const std::map<qint32, std::vector<int>> &feeds,
                                                               const CatalogueLookup *catalogue);
    // The look of each line's part, looked up once a part: it depends on the
    // part number and category code alone, however many lines the part has.
    struct PartLooks {
        struct Look {
            std::optional<BroughtCircuitsLook> look;
            QRegularExpression name; // its namePattern()
        };
        const Looks &looks;
        std::map<std::pair<QString, QString>, Look> known;
        const Look &of(const Line &line);
    };
};

} // namespace bvst
