/*
 * Applies the changes that two particular parts make to the panel's power source, row 1 of
 * PowerSource, and does nothing for any other part number. For the second loop, apply makes both
 * checks before its first write, so a refusal leaves the database as it was. It then books the
 * current and creates the circuit row, which belong together in the caller's unit of work.
 */
#include "rules/PanelChangingParts.h"

#include "model/Circuits.h"
#include "model/CurrentArithmetic.h"
#include "model/Project.h"
#include "platform/Database.h"

namespace bvst {

namespace {

constexpr double TransformerCapacity = 6.0;
constexpr double SecondLoopDraw = 0.4;

// "SLC 2", unless a loop expander already took that name: then the next
// loop number, so that no two circuits share a name.
QString secondLoopName(Database &db)
{
    // With "SLC 1" and "SLC 3" present the new loop is "SLC 2". With "SLC 1", "SLC 2" and "SLC 3"
    // it becomes "SLC 4".
    int highest = 0;
    bool secondTaken = false;
    for (const Row &row : db.rows(QStringLiteral("SELECT Circuit FROM Circuit WHERE Circuit LIKE 'SLC %'"))) {
        const QString name = row.value(QStringLiteral("Circuit")).toString();
        highest = qMax(highest, Circuits::circuitNumber(name));
        secondTaken = secondTaken || name == QLatin1String("SLC 2");
    }
    return QStringLiteral("SLC %1").arg(secondTaken ? highest + 1 : 2);
}

} // namespace

QString PanelChangingParts::noCapacityMessage()
{
    return QStringLiteral("Cannot add LXM-7! The panel power supply does not have the required 400mA to allocate "
                          "the SLC2.");
}

QString PanelChangingParts::loopTakenMessage()
{
    return QStringLiteral("Cannot add LXM-7! The circuit of the second SLC loop already exists on this control "
                          "panel.");
}

PanelChangingParts::Result PanelChangingParts::apply(Project &project, const QString &partNumber)
{
    Database &db = project.database();
    const QString panelRow = QStringLiteral("SELECT Max, Used FROM PowerSource WHERE PowerSourceID = 1");
    if (partNumber == QLatin1String("QV-TRX24")) {
        const Row panel = db.firstRow(panelRow);
        const double used = panel.value(QStringLiteral("Used")).toDouble();
        // The load stays as it is, but its share must be worked out again for the new maximum: 3 A
        // used is half of 6 A.
        db.exec(QStringLiteral("UPDATE PowerSource SET Max = ?, ProgressBar = ? WHERE PowerSourceID = 1"),
                {TransformerCapacity, percentUsed(used, TransformerCapacity)});
        return {};
    }
    if (partNumber != QLatin1String("LXM-7"))
        return {};

    const Row panel = db.firstRow(panelRow);
    const double max = panel.value(QStringLiteral("Max")).toDouble();
    const double used = addCurrents(panel.value(QStringLiteral("Used")).toDouble(), SecondLoopDraw);
    // A sum equal to Max still passes, so the loop may take the last of the supply.
    if (used > max)
        return {true, noCapacityMessage(), false};
    // Never a second row under the loop's fixed id.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM Circuit WHERE CircuitID = ?"), {SecondLoopCircuitId}).toInt()
        > 0)
        return {true, loopTakenMessage(), false};
    db.exec(QStringLiteral("UPDATE PowerSource SET Used = ?, ProgressBar = ? WHERE PowerSourceID = 1"),
            {used, percentUsed(used, max)});
    // The loop's row has 0.4 as both Max and Used, so its bar is written as a full 100.
    db.exec(QStringLiteral("INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar) "
                           "VALUES (1, ?, ?, ?, ?, 100)"),
            {SecondLoopCircuitId, secondLoopName(db), SecondLoopDraw, SecondLoopDraw});
    return {false, QString(), true};
}

} // namespace bvst
