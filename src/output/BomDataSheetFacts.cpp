/*
 * Turns bill lines into the facts the data-sheet actions work with: the file name comes from the
 * line, while the web address is looked up under the mapped part number, not the line's own.
 */
#include "output/BomDataSheetFacts.h"

#include "model/CatalogueLookup.h"
#include "model/PanelMapping.h"

namespace bvst {

DataSheetFacts bomDataSheetFacts(const BomLine &line, const CatalogueLookup *catalogue)
{
    DataSheetFacts facts;
    facts.partNumber = PanelMapping::modelPartNumber(line.partNumber);
    facts.fileName = line.dataSheet;
    facts.webAddress = dataSheetWebAddress(facts.partNumber, catalogue);
    return facts;
}

QList<DataSheetFacts> selectedDataSheets(const std::vector<BomLine> &lines, const CatalogueLookup *catalogue)
{
    QList<DataSheetFacts> selected;
    for (const BomLine &line : lines)
        if (line.include && line.hasDataSheet())
            selected.append(bomDataSheetFacts(line, catalogue));
    return selected;
}

QString dataSheetWebAddress(const QString &partNumber, const CatalogueLookup *catalogue)
{
    if (!catalogue)
        return QString();
    // A missing DataSheet element or WebPath attribute gives a null pugixml handle whose value
    // reads as empty text, so the chain needs no checks.
    const pugi::xml_node sheet = catalogue->partNode(partNumber).child("DataSheet");
    return QString::fromUtf8(sheet.attribute("WebPath").value());
}

} // namespace bvst
