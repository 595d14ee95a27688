#include "catalogue/CatalogueModelLookup.h"

#include "app/ProgramState.h"
#include "catalogue/Catalogue.h"
#include "catalogue/DrawLookup.h"

namespace bvst {

pugi::xml_node CatalogueModelLookup::partNode(const QString &partNumber) const
{
    return catalogue_.firstEntry(partNumber).node();
}

QString CatalogueModelLookup::description(const QString &partNumber) const
{
    return catalogue_.firstEntry(partNumber).description();
}

QString CatalogueModelLookup::dataSheet(const QString &partNumber) const
{
    return catalogue_.dataSheet(partNumber);
}

CurrentDrawValues CatalogueModelLookup::currentDraw(const QString &partNumber, const QString &candelaKey,
                                                    const QString &wattText, bool secondaryDraw) const
{
    return DrawLookup(catalogue_, state_.systemVoltage, state_.powerSupplyType)
        .getCurrentDraw(partNumber, candelaKey, wattText, secondaryDraw);
}

} // namespace bvst
