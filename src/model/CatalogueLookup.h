#pragma once

#include "model/CurrentDrawValues.h"

#include <QString>

#include <pugixml.hpp>

#include <vector>

namespace bvst {

// What the configuration model needs of the parts catalogue. The catalogue
// implements it; tests implement it over a small fixture document.
class CatalogueLookup {
public:
    virtual ~CatalogueLookup() = default;

    // The first PartObject whose PartNumber equals the part number exactly; null when none.
    virtual pugi::xml_node partNode(const QString &partNumber) const = 0;
    virtual QString description(const QString &partNumber) const = 0;
    // The data-sheet file name, "" when the part has none.
    virtual QString dataSheet(const QString &partNumber) const = 0;
    // Per-unit draws for the configuration's voltage and supply type, chosen by
    // candela key, watt text or the secondary-draw flag; zeros when no group matches.
    virtual CurrentDrawValues currentDraw(const QString &partNumber, const QString &candelaKey, const QString &wattText,
                                          bool secondaryDraw) const = 0;
    // The PartObjects of a category code ("VType") that the open project's
    // panel may use, in catalogue order.
    virtual std::vector<pugi::xml_node> partsOfType(const QString &typeCode) const = 0;
};

} // namespace bvst
