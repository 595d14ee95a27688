#include "rules/QuantityLimits.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueText.h"
#include "model/BomLines.h"
#include "model/CategoryCodes.h"
#include "rules/RuleContext.h"

namespace bvst {

namespace {

const QStringList Gateways = {QStringLiteral("WXDP-WGI"), QStringLiteral("WQV-WGI")};

// From this many gateways on, adding another is no longer the advice.
constexpr qint32 GatewaysBeyondAdvice = 4;

} // namespace

bool QuantityLimits::isWirelessGateway(const QString &partNumber) { return Gateways.contains(partNumber); }

bool QuantityLimits::checkWirelessLimit(const QString &partNumber, qint32 newQuantity, qint32 formerQuantity,
                                        bool editMode, QString &message) const
{
    if (isWirelessGateway(partNumber))
        return true;
    const qint32 gateways = context_.partQuantity(Gateways);
    const qint32 devices =
        context_.parts().quantityOfCategory(category::wirelessCode(), {Gateways.at(0), Gateways.at(1)});
    const qint64 allowed = qint64(DevicesPerGateway) * gateways;
    const qint64 total = qint64(devices) + newQuantity - (editMode ? formerQuantity : 0);
    if (total <= allowed)
        return true;
    const QString opening =
        editMode ? QStringLiteral("You have exceeded") : QStringLiteral("Cannot add device you have exceeded");
    const QString ending = gateways >= GatewaysBeyondAdvice
        ? QStringLiteral(".")
        : QStringLiteral(". Add an additional gateway if you wish to add more Wireless Devices.");
    message = QStringLiteral("%1 the total number of Wireless Devices that you are allowed on the system. You are "
                             "only allowed %2 Wireless Devices, you are trying to add %3%4")
                  .arg(opening, QString::number(allowed), QString::number(total), ending);
    return false;
}

bool QuantityLimits::exceedsPanelMax(const QString &partNumber, qint32 quantity, bool editMode, qint32 formerQuantity,
                                     qint16 &limit) const
{
    // The same entry every other lookup of the part reads: the first one made for this panel.
    const QString limitText = context_.catalogue().compatibleEntry(partNumber, context_.panelPartNumber()).maxOnPanel();
    limit = 0;
    if (limitText.isEmpty())
        return false;
    limit = static_cast<qint16>(CatalogueText::wholeNumber(limitText));
    if (quantity > limit)
        return true;
    const qint32 configured = BomLines(context_.project()).quantityOf(partNumber);
    const qint64 total = qint64(configured) + quantity - (editMode ? formerQuantity : 0);
    return total > limit;
}

QString QuantityLimits::panelMaxMessage(qint16 limit, const QString &partNumber)
{
    return QStringLiteral("You have exceeded the maximum quantity allowed for this part. You are only allowed %1 %2 "
                          "on this FACP.")
        .arg(QString::number(limit), partNumber);
}

} // namespace bvst
