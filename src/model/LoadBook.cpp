#include "model/LoadBook.h"

#include "model/CurrentArithmetic.h"
#include "model/Project.h"
#include "platform/Database.h"

namespace bvst {

namespace {

struct Capacity {
    float max = 0.0f;
    float used = 0.0f;

    // The refusal rule: the single-precision sum exceeds the capacity.
    bool takes(float draw) const
    {
        const float after = used + draw;
        return !(after > max);
    }
};

bool isSpeakerCircuitName(const QString &name) { return name.contains(QLatin1String("speaker"), Qt::CaseInsensitive); }

} // namespace

// The rows a booking on one circuit touches, with the draw each takes.
struct LoadBook::Supply {
    int circuitId = 0;
    Capacity circuit;
    bool linked = false;
    int supplyingCircuitId = 0;       // when linked
    Capacity supplyingCircuit;        // when linked
    int powerSourceId = 0;            // the power source that is charged
    Capacity powerSource;
    float draw = 0.0f;                // on the circuit itself
    float supplierDraw = 0.0f;        // on the supplying circuit and the charged power source
};

LoadBook::Supply LoadBook::supplyOf(int circuitId, float draw)
{
    Database &db = project_.database();
    const Row circuit = db.firstRow(
        QStringLiteral("SELECT PowerSourceID, Circuit, Max, Used, LinkedCircuitID FROM Circuit WHERE CircuitID = ?"),
        {circuitId});
    if (circuit.isEmpty())
        throw DatabaseError(QStringLiteral("Circuit %1 does not exist").arg(circuitId));

    Supply supply;
    supply.circuitId = circuitId;
    supply.circuit = {circuit.value(QStringLiteral("Max")).toFloat(), circuit.value(QStringLiteral("Used")).toFloat()};
    supply.draw = draw;
    supply.supplierDraw = draw;
    supply.powerSourceId = circuit.value(QStringLiteral("PowerSourceID")).toInt();
    const int linkedId = circuit.value(QStringLiteral("LinkedCircuitID")).toInt();
    if (linkedId >= 1) {
        const Row supplier = db.firstRow(
            QStringLiteral("SELECT PowerSourceID, Max, Used FROM Circuit WHERE CircuitID = ?"), {linkedId});
        if (supplier.isEmpty())
            throw DatabaseError(QStringLiteral("Circuit %1 does not exist").arg(linkedId));
        supply.linked = true;
        supply.supplyingCircuitId = linkedId;
        supply.supplyingCircuit = {supplier.value(QStringLiteral("Max")).toFloat(),
                                   supplier.value(QStringLiteral("Used")).toFloat()};
        supply.powerSourceId = supplier.value(QStringLiteral("PowerSourceID")).toInt();
        if (isSpeakerCircuitName(circuit.value(QStringLiteral("Circuit")).toString()))
            supply.supplierDraw = speakerWattsToAmps(draw);
    }
    const Row powerSource = db.firstRow(
        QStringLiteral("SELECT Max, Used FROM PowerSource WHERE PowerSourceID = ?"), {supply.powerSourceId});
    if (powerSource.isEmpty())
        throw DatabaseError(QStringLiteral("Power source %1 does not exist").arg(supply.powerSourceId));
    supply.powerSource = {powerSource.value(QStringLiteral("Max")).toFloat(),
                          powerSource.value(QStringLiteral("Used")).toFloat()};
    return supply;
}

bool LoadBook::checkAndAddDraw(float draw, int circuitId, bool checkOnly)
{
    const Supply supply = supplyOf(circuitId, draw);
    if (!supply.circuit.takes(supply.draw))
        return false;
    if (supply.linked && !supply.supplyingCircuit.takes(supply.supplierDraw))
        return false;
    if (!supply.powerSource.takes(supply.supplierDraw))
        return false;
    if (checkOnly)
        return true;

    UnitOfWork work(project_.database());
    bookPowerSource(supply.powerSourceId, supply.supplierDraw, true);
    if (supply.linked)
        bookCircuit(supply.supplyingCircuitId, supply.supplierDraw, true);
    bookCircuit(circuitId, supply.draw, true);
    work.commit();
    return true;
}

void LoadBook::subtractCircuitDraw(int circuitId, int powerSourceId, float draw)
{
    const Supply supply = supplyOf(circuitId, draw);
    UnitOfWork work(project_.database());
    bookCircuit(circuitId, supply.draw, false);
    if (supply.linked) {
        bookCircuit(supply.supplyingCircuitId, supply.supplierDraw, false);
        bookPowerSource(supply.powerSourceId, supply.supplierDraw, false);
    } else {
        bookPowerSource(powerSourceId, supply.draw, false);
    }
    work.commit();
}

void LoadBook::subtractCircuitDraw(int circuitId, float draw)
{
    const int powerSourceId = project_.database()
                                  .scalar(QStringLiteral("SELECT PowerSourceID FROM Circuit WHERE CircuitID = ?"),
                                          {circuitId})
                                  .toInt();
    subtractCircuitDraw(circuitId, powerSourceId, draw);
}

void LoadBook::addDrawToCircuit(int circuitId, float draw) { bookCircuit(circuitId, draw, true); }

void LoadBook::addDrawToPowerSource(int powerSourceId, float draw) { bookPowerSource(powerSourceId, draw, true); }

void LoadBook::releaseSecondCircuitDraw(const QString &ids, const QString &draws)
{
    UnitOfWork work(project_.database());
    for (const SecondCircuitList::Pair &pair : SecondCircuitList::parse(ids, draws).pairs)
        subtractCircuitDraw(pair.circuitId, pair.draw);
    work.commit();
}

SecondCircuitList LoadBook::reduceSecondCircuitDraw(float newTotal, const QString &ids, const QString &draws)
{
    const SecondCircuitList list = SecondCircuitList::parse(ids, draws);
    UnitOfWork work(project_.database());
    SecondCircuitList kept;
    if (list.pairs.size() == 1) {
        const SecondCircuitList::Pair &only = list.pairs.front();
        subtractCircuitDraw(only.circuitId, subtractCurrents(only.draw, newTotal));
        kept.pairs.push_back({only.circuitId, newTotal});
    } else {
        float remainder = newTotal;
        for (const SecondCircuitList::Pair &pair : list.pairs) {
            if (remainder >= pair.draw) {
                kept.pairs.push_back(pair);
                remainder = subtractCurrents(remainder, pair.draw);
            } else if (remainder == 0.0f) {
                subtractCircuitDraw(pair.circuitId, pair.draw);
            } else {
                kept.pairs.push_back({pair.circuitId, remainder});
                subtractCircuitDraw(pair.circuitId, subtractCurrents(pair.draw, remainder));
                remainder = 0.0f;
            }
        }
    }
    work.commit();
    return kept;
}

void LoadBook::bookCircuit(int circuitId, float draw, bool add)
{
    Database &db = project_.database();
    const Row row = db.firstRow(QStringLiteral("SELECT Max, Used FROM Circuit WHERE CircuitID = ?"), {circuitId});
    if (row.isEmpty())
        throw DatabaseError(QStringLiteral("Circuit %1 does not exist").arg(circuitId));
    const float max = row.value(QStringLiteral("Max")).toFloat();
    const float current = row.value(QStringLiteral("Used")).toFloat();
    const float used = add ? addCurrents(current, draw) : subtractCurrents(current, draw);
    db.exec(QStringLiteral("UPDATE Circuit SET Used = ?, ProgressBar = ? WHERE CircuitID = ?"),
            {used, percentUsed(used, max), circuitId});
}

void LoadBook::bookPowerSource(int powerSourceId, float draw, bool add)
{
    Database &db = project_.database();
    const Row row =
        db.firstRow(QStringLiteral("SELECT Max, Used FROM PowerSource WHERE PowerSourceID = ?"), {powerSourceId});
    if (row.isEmpty())
        throw DatabaseError(QStringLiteral("Power source %1 does not exist").arg(powerSourceId));
    const float max = row.value(QStringLiteral("Max")).toFloat();
    const float current = row.value(QStringLiteral("Used")).toFloat();
    const float used = add ? addCurrents(current, draw) : subtractCurrents(current, draw);
    db.exec(QStringLiteral("UPDATE PowerSource SET Used = ?, ProgressBar = ? WHERE PowerSourceID = ?"),
            {used, percentUsed(used, max), powerSourceId});
}

} // namespace bvst
