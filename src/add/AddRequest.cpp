#include "add/AddRequest.h"

#include "model/CurrentArithmetic.h"

namespace bvst {

QString AddRequest::categoryCode() const
{
    QString code;
    for (const PartEntry &node : partNodes)
        if (node.partNumber() == partNumber)
            code = node.typeCode();
    return code;
}

QString AddRequest::wattValue() const { return wattTapCaption.isEmpty() ? QString() : wattTapValue(wattTapCaption); }

QStringList AddRequest::optionNumbers() const
{
    QStringList numbers;
    for (const PartEntry &node : partNodes)
        if (node.partNumber() != partNumber)
            numbers << node.partNumber();
    return numbers;
}

QStringList AdditionalPowerRequest::fragments() const
{
    return powerCircuitText.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

} // namespace bvst
