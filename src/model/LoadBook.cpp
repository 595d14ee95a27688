/*
 * Keeps the Used and ProgressBar columns of circuits and power sources in step with the loads
 * placed on them. A booking first has supplyOf read the circuit, its supplier if linked, and the
 * power source to charge, and work out the draw for each. Checks compare these figures with the
 * capacities; bookings and releases then update the rows one at a time inside a unit of work. The
 * figures must be read before the first row is written, because a speaker circuit's share depends
 * on the load it held until then.
 */
#include "model/LoadBook.h"

#include "model/CurrentArithmetic.h"
#include "model/Project.h"
#include "platform/Database.h"

namespace bvst {

namespace {

// Max and Used as read from one row; bookings made afterwards do not change this copy.
struct Capacity {
    double max = 0.0;
    double used = 0.0;

    // A load is refused only when the exact sum exceeds the capacity, so a
    // circuit filled to exactly its maximum still takes the load.
    bool takes(double draw) const { return !(MicroUnits::from(used) + MicroUnits::from(draw) > MicroUnits::from(max)); }
};

// The name alone decides whether a linked circuit's draw is converted from watts, and letter case
// does not matter: "SPEAKER 2" counts as well.
bool isSpeakerCircuitName(const QString &name) { return name.contains(QLatin1String("speaker"), Qt::CaseInsensitive); }

} // namespace

// The rows a booking on one circuit touches, with the draw each takes.
struct LoadBook::Supply {
    int circuitId = 0;
    Capacity circuit;
    bool linked = false;
    int supplyingCircuitId = 0; // when linked
    Capacity supplyingCircuit;  // when linked
    int powerSourceId = 0;      // the power source that is charged
    Capacity powerSource;
    double draw = 0.0;         // on the circuit itself
    double supplierDraw = 0.0; // on the supplying circuit and the charged power source
};

// A linked speaker circuit passes on to its supplier the amperes of all the
// watts it carries, rounded once: a booking passes what the conversion of the
// circuit's new total adds to that of its old one, a release what it takes
// off. However loads are grouped when booked and released (a pairing group
// in one, its records one by one; a merged line whole, its adds one by one),
// the supplier so holds the conversion of the circuit's watts, and a release
// gives back exactly what its booking took.
double LoadBook::supplierShare(double circuitUsed, double draw, bool release)
{
    // With 10 W on the circuit, booking 5 W passes on 0.7725 - 0.515 = 0.2575 A. Releasing 5 W
    // from the resulting 15 W takes the same two totals in the other order and gives back 0.2575
    // A.
    const double after = release ? subtractCurrents(circuitUsed, draw) : addCurrents(circuitUsed, draw);
    return release ? subtractCurrents(speakerWattsToAmps(circuitUsed), speakerWattsToAmps(after))
                   : subtractCurrents(speakerWattsToAmps(after), speakerWattsToAmps(circuitUsed));
}

// Reads the chain without writing to it. The release flag matters only for a linked speaker
// circuit, where it tells whether the draw is about to be added to or taken from the current Used.
// Throws when the circuit, its supplier or the charged power source has no row, so a broken chain
// stops a booking before anything is written.
LoadBook::Supply LoadBook::supplyOf(int circuitId, double draw, bool release)
{
    Database &db = project_.database();
    const Row circuit = db.firstRow(
        QStringLiteral("SELECT PowerSourceID, Circuit, Max, Used, LinkedCircuitID FROM Circuit WHERE CircuitID = ?"),
        {circuitId});
    if (circuit.isEmpty())
        throw DatabaseError(QStringLiteral("Circuit %1 does not exist").arg(circuitId));

    Supply supply;
    supply.circuitId = circuitId;
    supply.circuit = {circuit.value(QStringLiteral("Max")).toDouble(),
                      circuit.value(QStringLiteral("Used")).toDouble()};
    supply.draw = draw;
    // This holds unless the circuit turns out to be a linked speaker circuit: the same figure is
    // charged at each level.
    supply.supplierDraw = draw;
    supply.powerSourceId = circuit.value(QStringLiteral("PowerSourceID")).toInt();
    // A NULL link reads as 0 and so counts as not linked.
    const int linkedId = circuit.value(QStringLiteral("LinkedCircuitID")).toInt();
    if (linkedId >= 1) {
        const Row supplier =
            db.firstRow(QStringLiteral("SELECT PowerSourceID, Max, Used FROM Circuit WHERE CircuitID = ?"), {linkedId});
        if (supplier.isEmpty())
            throw DatabaseError(QStringLiteral("Circuit %1 does not exist").arg(linkedId));
        supply.linked = true;
        supply.supplyingCircuitId = linkedId;
        supply.supplyingCircuit = {supplier.value(QStringLiteral("Max")).toDouble(),
                                   supplier.value(QStringLiteral("Used")).toDouble()};
        // The supplier's power source replaces the circuit's own, which is not charged for a
        // linked circuit.
        supply.powerSourceId = supplier.value(QStringLiteral("PowerSourceID")).toInt();
        if (isSpeakerCircuitName(circuit.value(QStringLiteral("Circuit")).toString()))
            supply.supplierDraw = supplierShare(supply.circuit.used, draw, release);
    }
    const Row powerSource = db.firstRow(QStringLiteral("SELECT Max, Used FROM PowerSource WHERE PowerSourceID = ?"),
                                        {supply.powerSourceId});
    if (powerSource.isEmpty())
        throw DatabaseError(QStringLiteral("Power source %1 does not exist").arg(supply.powerSourceId));
    supply.powerSource = {powerSource.value(QStringLiteral("Max")).toDouble(),
                          powerSource.value(QStringLiteral("Used")).toDouble()};
    return supply;
}

// Tests each level before booking anything, so a refusal further up cannot leave a partial booking
// behind. With Max 3 and Used 2.5 a draw of 0.5 still fits, while 0.6 is refused.
bool LoadBook::checkAndAddDraw(double draw, int circuitId, bool checkOnly)
{
    const Supply supply = supplyOf(circuitId, draw, false);
    if (!supply.circuit.takes(supply.draw))
        return false;
    // Without a link the supplying capacity stays at 0 and would refuse any real draw, so it is
    // tested only when linked.
    if (supply.linked && !supply.supplyingCircuit.takes(supply.supplierDraw))
        return false;
    if (!supply.powerSource.takes(supply.supplierDraw))
        return false;
    // The chain is read again there, but nothing has been written in between, so the booked
    // figures are the checked ones.
    if (!checkOnly)
        addCircuitDraw(circuitId, draw);
    return true;
}

void LoadBook::addCircuitDraw(int circuitId, double draw)
{
    // Reading this after bookCircuit would work out the speaker share from a total that already
    // contains the draw.
    const Supply supply = supplyOf(circuitId, draw, false);
    UnitOfWork work(project_.database());
    bookPowerSource(supply.powerSourceId, supply.supplierDraw, true);
    if (supply.linked)
        bookCircuit(supply.supplyingCircuitId, supply.supplierDraw, true);
    bookCircuit(circuitId, supply.draw, true);
    work.commit();
}

void LoadBook::subtractCircuitDraw(int circuitId, double draw)
{
    // The share is taken from the load still on the circuit, so this too must come before the
    // first write.
    const Supply supply = supplyOf(circuitId, draw, true);
    UnitOfWork work(project_.database());
    bookCircuit(circuitId, supply.draw, false);
    if (supply.linked)
        bookCircuit(supply.supplyingCircuitId, supply.supplierDraw, false);
    bookPowerSource(supply.powerSourceId, supply.supplierDraw, false);
    work.commit();
}

void LoadBook::addDrawToCircuit(int circuitId, double draw) { bookCircuit(circuitId, draw, true); }

void LoadBook::addDrawToPowerSource(int powerSourceId, double draw) { bookPowerSource(powerSourceId, draw, true); }

// Unlike bookPowerSource, this returns quietly when the row is missing and leaves the bar alone
// when there is no capacity to measure against.
void LoadBook::addOwnDrawToPowerSource(int powerSourceId, double draw)
{
    const Row row = project_.database().firstRow(
        QStringLiteral("SELECT Max, Used FROM PowerSource WHERE PowerSourceID = ?"), {powerSourceId});
    if (row.isEmpty())
        return;
    writePowerSource(powerSourceId, addCurrents(row.value(QStringLiteral("Used")).toDouble(), draw),
                     row.value(QStringLiteral("Max")).toDouble(), true);
}

// Works on the circuit's own PowerSourceID and does not follow a link.
void LoadBook::clearCircuit(int circuitId)
{
    const Row row = project_.database().firstRow(
        QStringLiteral("SELECT PowerSourceID, Used FROM Circuit WHERE CircuitID = ?"), {circuitId});
    if (row.isEmpty())
        throw DatabaseError(QStringLiteral("Circuit %1 does not exist").arg(circuitId));
    const double left = row.value(QStringLiteral("Used")).toDouble();
    UnitOfWork work(project_.database());
    // An empty circuit needs nothing from its power source, so that row is not even looked up.
    if (left != 0.0)
        bookPowerSource(row.value(QStringLiteral("PowerSourceID")).toInt(), left, false);
    // Subtracting the value just read brings Used to 0 and recalculates the bar with it.
    bookCircuit(circuitId, left, false);
    work.commit();
}

void LoadBook::setPowerSourceCapacity(int powerSourceId, double max)
{
    // Throws for an unknown power source, so the update below is not silently lost.
    const double used = powerSourceUsed(powerSourceId);
    project_.database().exec(QStringLiteral("UPDATE PowerSource SET Max = ?, ProgressBar = ? WHERE PowerSourceID = ?"),
                             {max, percentUsed(used, max), powerSourceId});
}

bool LoadBook::powerSourceTakes(int powerSourceId, double draw)
{
    const Row row = project_.database().firstRow(
        QStringLiteral("SELECT Max, Used FROM PowerSource WHERE PowerSourceID = ?"), {powerSourceId});
    if (row.isEmpty())
        throw DatabaseError(QStringLiteral("Power source %1 does not exist").arg(powerSourceId));
    return Capacity{row.value(QStringLiteral("Max")).toDouble(), row.value(QStringLiteral("Used")).toDouble()}.takes(
        draw);
}

double LoadBook::powerSourceUsed(int powerSourceId)
{
    const QVariant used = project_.database().scalar(
        QStringLiteral("SELECT Used FROM PowerSource WHERE PowerSourceID = ?"), {powerSourceId});
    // An invalid value means that no row was found, as opposed to a load of 0.
    if (!used.isValid())
        throw DatabaseError(QStringLiteral("Power source %1 does not exist").arg(powerSourceId));
    return used.toDouble();
}

void LoadBook::releaseSecondCircuitDraw(const QString &ids, const QString &draws)
{
    // The outer unit of work spans all the pairs, although each subtractCircuitDraw opens one of
    // its own inside it. Each release also reads the rows afresh, so two pairs on the same circuit
    // follow on from one another.
    UnitOfWork work(project_.database());
    for (const SecondCircuitList::Pair &pair : SecondCircuitList::parse(ids, draws).pairs)
        subtractCircuitDraw(pair.circuitId, pair.draw);
    work.commit();
}

// Pairs keep their draws in list order until the new total is used up; what lies beyond is
// released. Draws of 2, 3 and 1 with a new total of 4 keep 2 on the first circuit, keep 2 and
// release 1 on the second, and release the third entirely. An empty list releases nothing and
// gives an empty list.
SecondCircuitList LoadBook::reduceSecondCircuitDraw(double newTotal, const QString &ids, const QString &draws)
{
    const SecondCircuitList list = SecondCircuitList::parse(ids, draws);
    UnitOfWork work(project_.database());
    SecondCircuitList kept;
    // A single pair takes the new total as it is and stays in the list even at 0. A total above
    // its draw makes the release negative, which books the difference without a check.
    if (list.pairs.size() == 1) {
        const SecondCircuitList::Pair &only = list.pairs.front();
        subtractCircuitDraw(only.circuitId, subtractCurrents(only.draw, newTotal));
        kept.pairs.push_back({only.circuitId, newTotal});
    } else {
        double remainder = newTotal;
        for (const SecondCircuitList::Pair &pair : list.pairs) {
            if (remainder >= pair.draw) {
                kept.pairs.push_back(pair);
                // The exact subtraction matters for the comparison with 0.0 below: a rounding
                // residue would keep a tiny draw on the next circuit instead of releasing it
                // whole.
                remainder = subtractCurrents(remainder, pair.draw);
            } else if (remainder == 0.0) {
                subtractCircuitDraw(pair.circuitId, pair.draw);
            } else {
                // The total runs out within this pair, so it is split: the remainder stays and the
                // rest is released.
                kept.pairs.push_back({pair.circuitId, remainder});
                subtractCircuitDraw(pair.circuitId, subtractCurrents(pair.draw, remainder));
                remainder = 0.0;
            }
        }
    }
    work.commit();
    return kept;
}

// Changes one circuit row. Used is read again here instead of being passed in, so successive
// bookings within one unit of work add up, and the bar is recalculated from the new value.
void LoadBook::bookCircuit(int circuitId, double draw, bool add)
{
    Database &db = project_.database();
    const Row row = db.firstRow(QStringLiteral("SELECT Max, Used FROM Circuit WHERE CircuitID = ?"), {circuitId});
    if (row.isEmpty())
        throw DatabaseError(QStringLiteral("Circuit %1 does not exist").arg(circuitId));
    const double max = row.value(QStringLiteral("Max")).toDouble();
    const double current = row.value(QStringLiteral("Used")).toDouble();
    const double used = add ? addCurrents(current, draw) : subtractCurrents(current, draw);
    db.exec(QStringLiteral("UPDATE Circuit SET Used = ?, ProgressBar = ? WHERE CircuitID = ?"),
            {used, percentUsed(used, max), circuitId});
}

void LoadBook::bookPowerSource(int powerSourceId, double draw, bool add)
{
    Database &db = project_.database();
    const Row row =
        db.firstRow(QStringLiteral("SELECT Max, Used FROM PowerSource WHERE PowerSourceID = ?"), {powerSourceId});
    if (row.isEmpty())
        throw DatabaseError(QStringLiteral("Power source %1 does not exist").arg(powerSourceId));
    const double max = row.value(QStringLiteral("Max")).toDouble();
    const double current = row.value(QStringLiteral("Used")).toDouble();
    const double used = add ? addCurrents(current, draw) : subtractCurrents(current, draw);
    // Passing false has the bar written even when the power source has no capacity.
    writePowerSource(powerSourceId, used, max, false);
}

void LoadBook::writePowerSource(int powerSourceId, double used, double max, bool keepBarWithoutCapacity)
{
    Database &db = project_.database();
    // With a Max of 0 there is no meaningful percentage, so a caller that asks for it keeps the
    // bar and changes only Used.
    if (keepBarWithoutCapacity && !(max > 0.0))
        db.exec(QStringLiteral("UPDATE PowerSource SET Used = ? WHERE PowerSourceID = ?"), {used, powerSourceId});
    else
        db.exec(QStringLiteral("UPDATE PowerSource SET Used = ?, ProgressBar = ? WHERE PowerSourceID = ?"),
                {used, percentUsed(used, max), powerSourceId});
}

} // namespace bvst
