/*
 * Carries out what adding or removing the transformer and the second-loop option does to the
 * panel's supply and circuits. Supply figures go through LoadBook, circuit numbering through
 * Circuits, and the tie between the loop and its option line through Ownership. In apply the
 * checks come before the writes, and the loop's row must exist before it can be renumbered, loaded
 * and tied to its line.
 */
#include "model/PanelChangingParts.h"

#include "model/Circuits.h"
#include "model/CurrentArithmetic.h"
#include "model/LoadBook.h"
#include "model/Project.h"
#include "model/SlcCounters.h"
#include "model/ownership/Ownership.h"
#include "platform/Database.h"

#include <stdexcept>

namespace bvst {

namespace {

using namespace Qt::StringLiterals;

constexpr int PanelPowerSourceId = 1;

} // namespace

bool PanelChangingParts::isTransformer(const QString &partNumber) { return partNumber == "QV-TRX24"_L1; }

QString PanelChangingParts::secondLoopOption() { return u"LXM-7"_s; }

bool PanelChangingParts::isSecondLoopOption(const QString &partNumber) { return partNumber == secondLoopOption(); }

QString PanelChangingParts::noCapacityMessage()
{
    // The 400mA in this text is SecondLoopDraw (0.4 A) written out, so a change of the constant
    // needs a change here too.
    return u"Cannot add LXM-7! The panel power supply does not have the required 400mA to allocate the SLC2."_s;
}

QString PanelChangingParts::loopTakenMessage()
{
    return u"Cannot add LXM-7! The circuit of the second SLC loop already exists on this control panel."_s;
}

QString PanelChangingParts::transformerRefusal()
{
    return u"Cannot remove the QV-TRX24 Transformer because the Control Panel will not be able to support all the "
           "devices. Remove some devices from the Control Panel and try again."_s;
}

QString PanelChangingParts::secondLoopQuestion(const QString &loopName)
{
    return u"Warning! Removing the LXM-7 from the Control Panel will delete all devices on %1. Do you wish to "
           "continue?"_s.arg(loopName);
}

// Parts other than these two pass through with an empty Result, so it can be called for whatever
// part is added. The transformer is not refused here, and adding it only sets the supply's
// capacity to 6 A.
PanelChangingParts::Result PanelChangingParts::apply(Project &project, const QString &partNumber, int partId)
{
    LoadBook book(project);
    if (isTransformer(partNumber)) {
        book.setPowerSourceCapacity(PanelPowerSourceId, PanelCapacityWithTransformer);
        return {};
    }
    if (!isSecondLoopOption(partNumber))
        return {};

    // Asked before the circuit is inserted, so a refusal has written nothing here.
    if (!book.powerSourceTakes(PanelPowerSourceId, SecondLoopDraw))
        return {true, noCapacityMessage(), false};
    Database &db = project.database();
    // Never a second row under the loop's fixed id.
    if (db.scalar(u"SELECT COUNT(*) FROM Circuit WHERE CircuitID = ?"_s, {SecondLoopCircuitId}).toInt() > 0)
        return {true, loopTakenMessage(), false};
    // The loop holds its draw of its own, booked on it and the panel supply.
    // It is "SLC 2" at once: the renumbering puts it after the panel's own
    // loop, and the loops expanders brought move on with their counters.
    // Until then it bears a number that no counters belong to, so it starts
    // with none.
    db.exec(u"INSERT INTO Circuit (PowerSourceID, CircuitID, Circuit, Max, Used, ProgressBar) "
            "VALUES (?, ?, 'SLC 0', ?, 0, 0)"_s,
            {PanelPowerSourceId, SecondLoopCircuitId, SecondLoopDraw});
    Circuits(project).renumberCircuits(u"SLC"_s);
    // The row was inserted with Used at 0, so the 0.4 A is booked by this call alone; a starting
    // value in the INSERT would count it twice.
    book.addCircuitDraw(SecondLoopCircuitId, SecondLoopDraw);
    // Ties the loop to the option's line; secondLoopOf finds it again through this record.
    Ownership(project).bringCircuits(partId, 1, 1, {SecondLoopCircuitId});
    return {false, QString(), true};
}

std::optional<QString> PanelChangingParts::transformerRemovalRefusal(Project &project)
{
    const double used = LoadBook(project).powerSourceUsed(PanelPowerSourceId);
    // Compared as MicroUnits rather than as raw doubles. The test is strict: a supply carrying
    // exactly 3 A may lose the transformer, one carrying 3.2 A may not.
    if (MicroUnits::from(used) > MicroUnits::from(PanelCapacityWithoutTransformer))
        return transformerRefusal();
    return std::nullopt;
}

void PanelChangingParts::removeTransformer(Project &project)
{
    // Asked again even if the caller has already done so, and before the capacity is lowered, so
    // the throw leaves the supply as it was.
    if (const auto refusal = transformerRemovalRefusal(project))
        throw std::runtime_error(refusal->toStdString());
    LoadBook(project).setPowerSourceCapacity(PanelPowerSourceId, PanelCapacityWithoutTransformer);
}

bool PanelChangingParts::isSecondLoop(int circuitId, const QString &name, const QString &broughtBy)
{
    // The id alone is not enough: the name must also be that of an address-counting loop, and
    // broughtBy must be empty.
    return circuitId == SecondLoopCircuitId && SlcCounters::countsAddresses(name) && broughtBy.isEmpty();
}

std::optional<int> PanelChangingParts::secondLoopOf(Project &project, int partId)
{
    // Matched by the fixed id and not by name, since renumbering can change the name.
    for (const Ownership::Owned &circuit : Ownership(project).circuitsOf(partId))
        if (circuit.id == SecondLoopCircuitId)
            return circuit.id;
    return std::nullopt;
}

} // namespace bvst
