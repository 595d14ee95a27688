#pragma once

#include "model/ConfigurationTree.h"
#include "model/PairingCollection.h"
#include "model/ProjectWork.h"
#include "model/SecondCircuitList.h"
#include "model/ownership/HangingRelation.h"
#include "model/ownership/Ownership.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace bvst {

class Project;

// Removing circuits, power sources, part lines and the halves of
// speaker-strobes with everything that depends on them. Each public
// operation is one unit of work: it either completes or leaves the database
// and the in-memory state as they were (and throws). Loads go back by the
// road they were booked: a line's CircuitDraw (which includes its
// accessories) from its circuit's supply chain, second-circuit draws from
// theirs. A line that goes takes what its units brought (Ownership): their
// circuits and power sources with everything on them, and their units'
// second-circuit draws. Before it writes anything, each operation asks
// HangingRelation what must go first for what it takes, and refuses from
// that answer (DeletionCutOff, with the advice of what to delete first);
// it has no rule of its own of what it may take. Where it cannot be told
// what a line that goes brought (a project from a file that does not say),
// the question set with
// setBroughtQuestion is asked and its answer written into the ownership
// records before the line goes; without a question, or when the answer still
// leaves it open, the operation is refused (OwnershipUnclear, naming the
// lines) and nothing changes. Callers requery the tree and reload the circuit
// names afterwards.
class ConfigurationDeletion {
public:
    explicit ConfigurationDeletion(Project &project) : project_(project) { }

    // Of what a line that goes may have brought with other lines, the
    // circuits and power sources the user says are its own: they go with it.
    struct BroughtAnswer {
        std::vector<int> circuits;
        std::vector<int> powerSources;
    };
    // Asked inside the operation's unit of work for a line (by PartID) that
    // goes whole and may have brought what lines that stay may have brought
    // as well; none when the user closed the question, which stops the
    // operation (OwnershipAnswerWithheld) with nothing deleted.
    using BroughtQuestion = std::function<std::optional<BroughtAnswer>(int partId)>;
    void setBroughtQuestion(BroughtQuestion question) { broughtQuestion_ = std::move(question); }

    // One circuit with its lines, their accessories and bill-of-materials
    // shares. Its load leaves its supplier; circuits it supplies go with it;
    // lines elsewhere stop drawing from it; speaker-strobe partners of its
    // lines shrink and their pairing records go; its loop counters lose the
    // addresses of its lines.
    void deleteCircuit(int circuitId);

    // The `count` EIA-232 circuits with the highest ids.
    void removeEia232Circuits(int count);

    // Takes the record's units off the partner half (the line `partId`; the
    // strobe half when `strobeSide`). Leaves the bill of materials and the
    // pairing records as they are.
    void removeLinkedDevice(const SpeakerStrobeRecord &record, int partId, bool strobeSide);

    // Undoes the add of the second-loop option when the panel supply cannot carry it.
    void removeSecondLoopModule();

    // Power sources of the supply or voice system `partNumber` (one per unit)
    // with their circuits and all that hangs from them. Each power source
    // takes the unit of the line that brought it. Units of the supply that
    // stood on the deleted circuits (supplies fed from a deleted one) stand
    // for power sources that remain: they go back onto the line on the
    // lowest circuit that hangs from none of them, which from then on owns
    // those power sources (refused, sourcesLeftInARing, where every line
    // does). Where it cannot be told which line brought the power sources,
    // the supply's lines are brought in line with the power sources left by
    // count: surplus units come off the clicked line (`clickedPartId`)
    // first, then off the others from the highest circuit. Renumbers the
    // kinds supplies bring.
    void deletePowerSources(const std::vector<int> &powerSourceIds, const QString &partNumber, int clickedPartId);

    // Takes `units` (1..Quantity) off a line, the last ones, deleting it at
    // its full quantity (with its SLC addresses, its speaker-strobe partners'
    // share and what it brought). `partNumber` names the bill-of-materials
    // line to reduce.
    void deletePartLine(const PartLine &line, const QString &partNumber, qint32 units);

    // Lines that stand in each other's way (none can go before the
    // others), each whole with what it brought and everything on that: what
    // one of them waits for from another goes along, so only a line that
    // stays can refuse the deletion.
    void deleteLinesTogether(const std::vector<int> &partIds);

    // The units (places 1..Quantity) of a line with what each brought and
    // the second-circuit draw each makes; the units behind them close up.
    // Refused when it cannot be told what those units brought or draw from.
    void deleteUnits(const PartLine &line, const std::set<qint32> &units);

    // The circuits of a line whose units cannot be told apart, then the
    // last `units` units of the line that stood for them, as the
    // added-circuit picker does: what the line may still have brought stays.
    void deleteCircuitsThenUnits(const std::vector<int> &circuitIds, const PartLine &line, qint32 units);

    // The units of an option row of `optionQuantity` that go when `units` of
    // its line of `lineQuantity` go: its share (halves to the even
    // neighbour), all of it with the line's last unit.
    static qint32 optionUnitsGone(qint32 optionQuantity, qint32 lineQuantity, qint32 units);

    // Why a deletion by count is refused that would leave each power source
    // of the supply only to lines that hang from it, with what to delete
    // first where the relation names a line of another part that holds one
    // of the power sources left.
    QString sourcesLeftInARing(const QString &partNumber) const;

private:
    // Refuses the deletion by count with sourcesLeftInARing, read from the
    // rows as they were before it wrote.
    [[noreturn]] void refuseSourcesLeftInARing(const QString &partNumber);
    // Why a deletion by count is refused that would leave the line's units
    // standing in the way of the other lines of `deadEnd`, and those in theirs.
    QString unitsLeftInTheWayMessage(int partId, const std::vector<int> &deadEnd) const;
    // Takes `units` units off a line whose brought circuits have already
    // gone: the last units, leaving what the line may still have brought.
    void deleteUnitsWhoseCircuitsWent(const PartLine &line, qint32 units);
    enum class BroughtGoes { WithTheUnits, AlreadyGone };
    void removeUnits(const PartLine &line, const QString &partNumber, const std::set<qint32> &units,
                     BroughtGoes brought, bool lastUnits, HangingRelation::Deletion::By by);
    // Circuits and power sources with all that hangs from them (a circuit's
    // lines with what they brought, the circuits it powers), walked by
    // `walk` one step at a time.
    void deleteBrought(const std::vector<int> &circuits, const std::vector<int> &powerSources);
    void deletePowerSourceRows(int powerSourceId);
    void deleteCircuitRows(int circuitId);
    // A circuit, a power source or what a line brought on its way out, and
    // how far it went: first the circuits it powers (a power source's, those
    // brought), then its lines (a circuit's, read once those circuits went)
    // or the power sources brought.
    struct Going {
        enum class Kind { Circuit, PowerSource, Brought };
        Kind kind = Kind::Circuit;
        int id = 0;
        QString name; // a circuit's
        std::vector<int> first;
        std::vector<int> then;
        size_t next = 0; // the place in `first`, then in `then` after it
        bool linesRead = false;
    };
    void walk(std::optional<Going> first);
    // Begins the thing's way out: none where it is on its way out already,
    // or gone.
    std::optional<Going> beginCircuit(int circuitId);
    std::optional<Going> beginPowerSource(int powerSourceId);
    // Takes the next step of the thing's way out: gives in `next` what must
    // go before it goes on; false once it went.
    bool goOn(Going &going, std::optional<Going> &next);
    std::optional<Ownership::Brought> deleteLineOfCircuitGoing(int partId, const QString &circuitName);
    // What a line that goes whole takes along, asked of the user where other
    // lines that stay may have brought it as well.
    Ownership::Brought broughtByLineGoing(int partId);
    void deletePowerSourcesByCount(const std::vector<int> &powerSourceIds, const QString &partNumber,
                                   int clickedPartId);
    // The line's units' second-circuit draws without the units that go;
    // none when the line's units do not say what they draw from.
    std::optional<SecondCircuitList> secondDrawsWithout(const QVariantMap &line, const std::set<qint32> &units);
    void deleteLineRows(int partId, bool releaseItsLoads, bool takeOffBom);
    void releasePairedPartners(int partId);
    void removeLinkedDeviceRows(const SpeakerStrobeRecord &record, int partId, bool strobeSide);
    void releaseSecondDraws(const QVariantMap &row, int skipCircuitId);
    void releaseLineDraw(int circuitId, const QString &vType, double draw);
    void dropSecondCircuitFromOtherLines(int circuitId);
    struct LineRatings {
        QString candelaKey; // the catalogue's key of its candela rating, "" for none
        QString watts;      // its watt tap's watts, "" for none
    };
    LineRatings ratingsOf(int partId, const QString &vType);
    // The row must carry its rowid as "RowKey".
    void reduceAccessorySecondDraws(const QVariantMap &accessory, qint32 keptUnits);
    void addSupplyUnits(int partId, const QString &partNumber, qint32 units);
    CurrentDrawValues catalogueDraw(const QString &partNumber, bool secondary = false) const;

    // The outermost operation, before it writes: refuses (throws
    // DeletionCutOff) where the relation finds something in the way of what
    // it takes; kept to weigh the user's answers during its writes.
    void decide(HangingRelation::Deletion deletion);
    void refuseWhereInTheWay(const HangingRelation::Weighed &weighed) const;
    // A second-circuit draw of a line that a circuit going takes along,
    // where units of the line go while it cannot be told which of them drew
    // from it: checked at the end (endDeletion).
    void noteDrawsToCheck(int partId, int circuitId);
    // At the end of the outermost operation: refuses (throws) where the
    // units left of a line noted above are not carried by the circuits left
    // to them; otherwise what several lines may still have brought is shared
    // out again (RingFreeSharing), as the deletion may have told more.
    void endDeletion();
    // One level of the operation under way; the outermost begins it
    // (RingFreeSharing::beginDeletion).
    struct Nesting {
        explicit Nesting(ConfigurationDeletion &deletion);
        ~Nesting();
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;
        ConfigurationDeletion &deletion_;
    };

    Project &project_;
    BroughtQuestion broughtQuestion_;
    int depth_ = 0;
    // Lines on the circuits going in the operation under way: what they may
    // have brought among themselves goes whichever of them brought it.
    std::set<int> linesGoing_;
    // The units of lines that go in the operation under way.
    std::map<int, std::set<qint32>> unitsGoing_;
    // What the outermost operation takes, as decided before it wrote, and
    // the relation it was weighed on.
    std::shared_ptr<const HangingRelation> relation_;
    HangingRelation::Deletion decided_;
    // From the decision to the end of the outermost operation: what it
    // writes, so that an answer of the user's that the decision refuses is
    // refused with advice naming the lines and circuits as the rows held
    // them when it was decided (they are put back first).
    // It is put back only from the outermost operation's own level, where
    // no unit of work of a nested one is open above it.
    std::unique_ptr<ProjectWork> writesSinceDecided_;
    // Lines whose units go while it cannot be told which of them drew from a
    // second circuit that goes too: refused unless the units that stay are
    // carried whole by the circuits left to them.
    std::vector<std::pair<int, QString>> secondDrawsToCheck_;
    // Lines that lose units by count, which of them not told: refused where
    // the circuits left to the units that stay make them stand in other
    // lines' way and those in theirs, none able to go first, or leave what
    // they share with other lines no sharing free of rings.
    std::vector<int> linesLeftByCount_;
    // While a supply's power sources go: the supply whose units fed from
    // them keep their power sources, and those power sources.
    std::optional<QString> keptSupply_;
    std::vector<int> keptPowerSources_;
    // The circuits and power sources the outermost operation under way began
    // to delete: one is begun once, however often the rows lead back to it
    // (a file's rows that power each other round a ring), so the walk ends
    // within the project's rows.
    std::set<int> circuitsGoing_;
    std::set<int> powerSourcesGoing_;
};

} // namespace bvst
