/*
 * Works out what an add draws and books it on the chosen circuits. additionalPowerRequest() only
 * reads the catalogue and tells the caller whether a second circuit must be chosen first.
 * checkCircuitPower() then branches on the part's category to sum own and option draws, in amperes
 * or watts, and passes the sums to a LoadBook. The sums also go back through draws for the rows
 * written later.
 */
#include "add/AddPowerCheck.h"

#include "add/AddRequest.h"
#include "model/AlarmCurrentExemption.h"
#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"
#include "model/LoadBook.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "rules/ModuleCircuits.h"

namespace bvst {

std::optional<AdditionalPowerRequest> AddPowerCheck::additionalPowerRequest() const
{
    AdditionalPowerRequest request;
    request.quantity = request_.quantity;
    ModuleCircuits::AddedCircuitRules rules;
    for (const PartEntry &node : request_.partNodes) {
        const QString number = node.partNumber();
        // One rules object is shared by the whole loop. The part number and accessory flag change
        // only when a node has a rule, so they name the last such node.
        if (ModuleCircuits::readAddedCircuitRules(PartEntry(project_.catalogue()->partNode(number)), rules)) {
            request.isAccessory = node.category() == QLatin1String("AC");
            request.partNumber = number;
        }
    }
    // An empty text means no node asked for second-circuit power, and the caller then skips the
    // dialog.
    if (rules.powerCircuitText.isEmpty())
        return std::nullopt;
    request.powerCircuitText = rules.powerCircuitText;
    request.addedCircuitType = rules.addedCircuitType;
    request.configureAddedCircuits = rules.configureAddedCircuits;
    request.classACount = rules.classACount;
    request.classACapacity = rules.classACapacity;
    request.classBCount = rules.classBCount;
    request.classBCapacity = rules.classBCapacity;
    return request;
}

double AddPowerCheck::optionCurrent(qint32 quantity) const
{
    const AddDraws draws(*project_.catalogue(), request_);
    double sum = 0.0;
    for (const QString &option : request_.optionNumbers())
        sum = addCurrents(sum, multiplyCurrent(draws.optionUnit(option).c2, quantity));
    return sum;
}

// An option of a speaker takes its alarm current at the system voltage, in watts.
double AddPowerCheck::optionPower(qint32 quantity) const
{
    const AddDraws draws(*project_.catalogue(), request_);
    const double voltage = project_.state().systemVoltage;
    double sum = 0.0;
    // An option drawing 0.02 A, added four times at 24 V, gives 0.08 A and so 1.92 W.
    for (const QString &option : request_.optionNumbers())
        sum = addCurrents(sum, multiplyCurrent(draws.optionUnit(option).c2, quantity) * voltage);
    return sum;
}

bool AddPowerCheck::checkCircuitPower(const QList<int> &circuitIds, Draws &draws) const
{
    const QString category = request_.categoryCode();
    const qint32 q = request_.quantity;
    const AddDraws unit(*project_.catalogue(), request_);
    LoadBook book(project_);
    const CircuitNames &names = project_.circuitNames();
    // value() yields 0 for an empty list, where at() would assert.
    const int first = circuitIds.value(0);

    if (category::isSpeaker(category)) {
        draws.speaker = addCurrents(multiplyCurrent(request_.wattValue().toDouble(), q), optionPower(q));
        return book.checkAndAddDraw(draws.speaker, first);
    }
    if (category::isSpeakerStrobe(category)) {
        const CurrentDrawValues own = unit.ownUnit();
        draws.main = multiplyCurrent(own.c2, q);
        draws.speaker = multiplyCurrent(request_.wattValue().toDouble(), q);
        for (const int id : circuitIds) {
            bool fits = false;
            // The circuit's name picks the unit: one starting with "NAC" is booked in amperes, any
            // other in watts.
            if (names.name(id).startsWith(QLatin1String("NAC"))) {
                draws.main = addCurrents(draws.main, optionCurrent(q));
                fits = book.checkAndAddDraw(draws.main, id);
            } else {
                draws.speaker = addCurrents(draws.speaker, optionPower(q));
                fits = book.checkAndAddDraw(draws.speaker, id);
            }
            if (!fits)
                return false;
        }
        return true;
    }
    if (category::isStrobe(category)) {
        draws.main = addCurrents(multiplyCurrent(unit.ownUnit().c2, q), optionCurrent(q));
        return book.checkAndAddDraw(draws.main, first);
    }
    // A part on the "Accessories" circuit brings only its options' draw.
    const CurrentDrawValues own =
        alarmcurrent::isAccessoriesCircuit(names.name(first)) ? CurrentDrawValues{} : unit.ownUnit();
    // Door holders are booked at c1, the other categories that reach this point at c2.
    const double ownCurrent = category::isDoorHolder(category) ? own.c1 : own.c2;
    draws.main = addCurrents(multiplyCurrent(ownCurrent, q), optionCurrent(q));
    // An addressable device on a loop takes its power from the loop, which is not booked.
    if (alarmcurrent::isPoweredByLoop(category, names.name(first)))
        return true;
    return book.checkAndAddDraw(draws.main, first);
}

} // namespace bvst
