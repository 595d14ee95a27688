#include "add/AddPowerCheck.h"

#include "add/AddRequest.h"
#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"
#include "model/LoadBook.h"
#include "model/Project.h"
#include "model/ProjectState.h"
#include "platform/Xml.h"

namespace bvst {

std::optional<AdditionalPowerRequest> AddPowerCheck::additionalPowerRequest() const
{
    AdditionalPowerRequest request;
    request.quantity = request_.quantity;
    for (const PartEntry &node : request_.partNodes) {
        const QString number = node.partNumber();
        const PartEntry rules(project_.catalogue()->partNode(number));
        for (const pugi::xml_node rule : rules.errorCheckElement().children()) {
            const pugi::xml_attribute first = rule.first_attribute();
            const QString name = xml::text(first.name());
            const QString text = xml::text(rule.child_value());
            if (name == QLatin1String("AdditionalPower")) {
                request.powerCircuitText = text;
                request.isAccessory = node.category() == QLatin1String("AC");
                request.partNumber = number;
            } else if (name == QLatin1String("AdditionalCircuits")) {
                request.addedCircuitType = text;
                request.configureAddedCircuits = xml::text(first.value()) == QLatin1String("True");
            } else if (name == QLatin1String("AdditionalClassA")) {
                request.classACount = static_cast<qint16>(xml::text(first.value()).toInt());
                request.classACapacity = text.toFloat();
            } else if (name == QLatin1String("AdditionalClassB")) {
                request.classBCount = static_cast<qint16>(xml::text(first.value()).toInt());
                request.classBCapacity = text.toFloat();
            }
        }
    }
    if (request.powerCircuitText.isEmpty())
        return std::nullopt;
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
        names.name(first) == QLatin1String("Accessories") ? CurrentDrawValues{} : unit.ownUnit();
    const double ownCurrent = category == QLatin1String("DHDOORHOLDER") ? own.c1 : own.c2;
    draws.main = addCurrents(multiplyCurrent(ownCurrent, q), optionCurrent(q));
    // An addressable device on a loop takes its power from the loop, which is not booked.
    if (names.name(first).contains(QLatin1String("SLC"), Qt::CaseInsensitive)
        && category.startsWith(QLatin1String("IDA")))
        return true;
    return book.checkAndAddDraw(draws.main, first);
}

} // namespace bvst
