#pragma once

#include "datasheet/DataSheetFacts.h"
#include "model/BomLine.h"

#include <QList>

#include <vector>

namespace bvst {

class CatalogueLookup;

// What the View and Print buttons of a line hand to the data-sheet actions.
// The panel line carries the panel's model; the catalogue keeps the panel's
// data sheet under the part number of the model's QV variant, so that is
// the part number passed on and the one whose web address is looked up.
DataSheetFacts bomDataSheetFacts(const BomLine &line, const CatalogueLookup *catalogue);

// The data sheets of the lines ticked for printing, in the bill's order.
QList<DataSheetFacts> selectedDataSheets(const std::vector<BomLine> &lines, const CatalogueLookup *catalogue);

// The web address of a part's data sheet: the WebPath of its catalogue entry's
// DataSheet element; empty when the catalogue gives none.
QString dataSheetWebAddress(const QString &partNumber, const CatalogueLookup *catalogue);

} // namespace bvst
