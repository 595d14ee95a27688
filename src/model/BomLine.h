#pragma once

#include "model/CurrentDrawValues.h"

#include <QString>

namespace bvst {

// One line of the bill of materials as table BOM stores it. The row key is
// the table's own row number, which also gives the order lines were added in.
struct BomLine {
    qint64 rowKey = 0;
    qint32 headerId = 1;
    qint32 quantity = 0;
    QString partNumber;
    QString description;
    QString dataSheet;       // file name; empty when the part has none
    bool include = false;    // selected for printing all ticked data sheets
    CurrentDrawValues draws; // totals over all units

    // Only lines with a data sheet offer viewing, printing and the tick.
    bool hasDataSheet() const { return !dataSheet.isEmpty(); }
};

} // namespace bvst
