/*
 * Looks up catalogue draws for one unit, passing the chosen candela and watts only where the
 * part's category uses them and empty keys for options.
 */
#include "add/AddDraws.h"

#include "model/CatalogueLookup.h"
#include "model/CategoryCodes.h"

namespace bvst {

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
    // Matching on the part number sends the part to its rated draw; any other node is looked up
    // without ratings.
    return nodeNumber == request_.partNumber ? ownUnit() : optionUnit(nodeNumber);
}

} // namespace bvst
