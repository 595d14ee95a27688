/*
 * Answers the configuration model's questions about parts by passing them to the catalogue, with
 * panel, voltage and supply type filled in from the open project's state. A part's node and
 * description go through one panel-aware choice of entry, while its data sheet comes from the
 * number's first entry whatever the panel. Catalogue and state are held by reference, so both must
 * outlive the lookup.
 */
#include "catalogue/CatalogueModelLookup.h"

#include "catalogue/Catalogue.h"
#include "catalogue/DrawLookup.h"
#include "model/ProjectState.h"

namespace bvst {

// A part number can stand in the catalogue more than once, for different
// panels: the project's own panel decides which entry counts.
PartEntry CatalogueModelLookup::entryFor(const QString &partNumber) const
{
    const PartEntry compatible = catalogue_.compatibleEntry(partNumber, state_.panelPartNumber);
    return compatible.isNull() ? catalogue_.firstEntry(partNumber) : compatible;
}

pugi::xml_node CatalogueModelLookup::partNode(const QString &partNumber) const { return entryFor(partNumber).node(); }

QString CatalogueModelLookup::description(const QString &partNumber) const
{
    return entryFor(partNumber).description();
}

QString CatalogueModelLookup::dataSheet(const QString &partNumber) const { return catalogue_.dataSheet(partNumber); }

CurrentDrawValues CatalogueModelLookup::currentDraw(const QString &partNumber, const QString &candelaKey,
                                                    const QString &wattText, bool secondaryDraw) const
{
    return DrawLookup(catalogue_, state_.systemVoltage, state_.powerSupplyType)
        .getCurrentDraw(partNumber, candelaKey, wattText, secondaryDraw);
}

std::vector<pugi::xml_node> CatalogueModelLookup::partsOfType(const QString &typeCode) const
{
    std::vector<pugi::xml_node> nodes;
    // A pugi node is only a handle into the catalogue's document, so the returned nodes must not
    // be used once the catalogue has been loaded again.
    for (const PartEntry &entry : catalogue_.partsOfType(typeCode, state_.panelPartNumber, QString()))
        nodes.push_back(entry.node());
    return nodes;
}

} // namespace bvst
