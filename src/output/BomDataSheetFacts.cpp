#include "output/BomDataSheetFacts.h"

#include "model/PanelMapping.h"
#include "model/CatalogueLookup.h"

namespace bvst {

DataSheetFacts bomDataSheetFacts(const BomLine &line, const CatalogueLookup *catalogue)
{
    DataSheetFacts facts;
    facts.partNumber = PanelMapping::modelPartNumber(line.partNumber);
    facts.fileName = line.dataSheet;
    facts.webAddress = dataSheetWebAddress(facts.partNumber, catalogue);
    return facts;
}

QString dataSheetWebAddress(const QString &partNumber, const CatalogueLookup *catalogue)
{
    if (!catalogue)
        return QString();
    const pugi::xml_node sheet = catalogue->partNode(partNumber).child("DataSheet");
    return QString::fromUtf8(sheet.attribute("WebPath").value());
}

} // namespace bvst
