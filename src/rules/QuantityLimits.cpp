/*
 * Judges whether a quantity change stays within two ceilings: wireless devices against the
 * configured gateways, and units of one part number against the catalogue's limit for the
 * project's panel. Both work from the configuration as it stands before the change and compute the
 * total it would reach, taking the former quantity off on an edit. An empty Refusal means the
 * change fits.
 */
#include "rules/QuantityLimits.h"

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueText.h"
#include "model/BomLines.h"
#include "model/CategoryCodes.h"
#include "rules/RuleContext.h"

namespace bvst {

namespace {

// wirelessLimit also passes entries 0 and 1 by position to quantityOfCategory, so a number added
// here has to be added to that call too.
const QStringList Gateways = {QStringLiteral("WXDP-WGI"), QStringLiteral("WQV-WGI")};

// From this many gateways on, adding another is no longer the advice.
constexpr qint32 GatewaysBeyondAdvice = 4;

} // namespace

bool QuantityLimits::isWirelessGateway(const QString &partNumber) { return Gateways.contains(partNumber); }

Refusal QuantityLimits::wirelessLimit(const QuantityChange &change) const
{
    if (isWirelessGateway(change.partNumber))
        return {};
    const qint32 gateways = context_.partQuantity(Gateways);
    const qint32 devices =
        context_.parts().quantityOfCategory(category::wirelessCode(), {Gateways.at(0), Gateways.at(1)});
    const qint64 allowed = qint64(DevicesPerGateway) * gateways;
    // One gateway allows 49: with 48 devices configured, adding 2 gives 50 and is refused, while
    // editing a line from 3 to 4 gives 49 and passes.
    const qint64 total = qint64(devices) + change.newQuantity - (change.editMode ? change.formerQuantity : 0);
    if (total <= allowed)
        return {};
    const QString opening =
        change.editMode ? QStringLiteral("You have exceeded") : QStringLiteral("Cannot add device you have exceeded");
    const QString ending = gateways >= GatewaysBeyondAdvice
        ? QStringLiteral(".")
        : QStringLiteral(". Add an additional gateway if you wish to add more Wireless Devices.");
    return Refusal::because(
        QStringLiteral("%1 the total number of Wireless Devices that you are allowed on the "
                       "system. You are only allowed %2 Wireless Devices, you are trying to add %3%4")
            .arg(opening, QString::number(allowed), QString::number(total), ending));
}

Refusal QuantityLimits::panelMax(const QuantityChange &change) const
{
    const QString &partNumber = change.partNumber;
    // The same entry every other lookup of the part reads: the first one made for this panel.
    const QString limitText = context_.catalogue().compatibleEntry(partNumber, context_.panelPartNumber()).maxOnPanel();
    if (limitText.isEmpty())
        return {};
    const auto limit = static_cast<qint16>(CatalogueText::wholeNumber(limitText));
    const auto refusal = [&] {
        return Refusal::because(panelMaxMessage(limit, partNumber), Refusal::Field::Quantity, limit);
    };
    // A new quantity that is over the limit by itself is settled without reading the bill of
    // materials.
    if (change.newQuantity > limit)
        return refusal();
    const qint32 configured = BomLines(context_.project()).quantityOf(partNumber);
    // With a limit of 4 and 3 units configured, an edit from 2 to 3 gives 4 and passes; from 2 to
    // 4 gives 5 and is refused, though 4 alone would fit.
    const qint64 total = qint64(configured) + change.newQuantity - (change.editMode ? change.formerQuantity : 0);
    return total > limit ? refusal() : Refusal{};
}

QString QuantityLimits::panelMaxMessage(qint16 limit, const QString &partNumber)
{
    return QStringLiteral("You have exceeded the maximum quantity allowed for this part. You are only allowed %1 %2 "
                          "on this FACP.")
        .arg(QString::number(limit), partNumber);
}

} // namespace bvst
