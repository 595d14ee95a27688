/*
 * Derives what the add needs from the raw request: category, watts and option numbers from the
 * nodes and captions, and the catalogue draw of one unit built on them.
 */
#include "add/AddRequest.h"

#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"
#include "model/CurrentArithmetic.h"

namespace bvst {

QString AddRequest::categoryCode() const
{
    QString code;
    // The loop does not stop at a match, so a later node with the same number wins; with no match
    // the code stays empty.
    for (const PartEntry &node : partNodes)
        if (node.partNumber() == partNumber)
            code = node.typeCode();
    return code;
}

QString AddRequest::wattValue() const { return wattTapCaption.isEmpty() ? QString() : wattTapValue(wattTapCaption); }

QStringList AddRequest::optionNumbers() const
{
    // Node order and duplicates are kept, so an option listed twice is also summed twice by loops
    // over this list.
    QStringList numbers;
    for (const PartEntry &node : partNodes)
        if (node.partNumber() != partNumber)
            numbers << node.partNumber();
    return numbers;
}

QStringList AdditionalPowerRequest::fragments() const
{
    // A text of "NAC,,IDC " yields "NAC", "" and "IDC ", so callers must expect empty and padded
    // fragments.
    return powerCircuitText.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

QString AddressSplit::mismatchMessage()
{
    return QStringLiteral("Total Addresses Needed must match the Total selected. Make sure the total of devices and "
                          "modules equal the Total Addresses Needed.");
}

AddDraws::AddDraws(const CatalogueLookup &catalogue, const AddRequest &request)
    : catalogue_(catalogue), request_(request), category_(request.categoryCode())
{
}

CurrentDrawValues AddDraws::ownUnit() const
{
    const QString candela = category::usesCandela(category_) ? request_.candelaKey : QString();
    const QString watts = category::usesWattTap(category_) ? request_.wattValue() : QString();
    return catalogue_.currentDraw(request_.partNumber, candela, watts, false);
}

CurrentDrawValues AddDraws::optionUnit(const QString &optionNumber) const
{
    return catalogue_.currentDraw(optionNumber, QString(), QString(), false);
}

CurrentDrawValues AddDraws::bomUnit(const QString &nodeNumber) const
{
    return nodeNumber == request_.partNumber ? ownUnit() : optionUnit(nodeNumber);
}

} // namespace bvst
