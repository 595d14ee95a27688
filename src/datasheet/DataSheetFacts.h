#pragma once

#include <QString>

namespace bvst {

// What the catalogue knows about one part's data sheet. The caller fills it
// from the catalogue (or from a bill-of-materials row), so the data-sheet
// code needs no catalogue of its own.
struct DataSheetFacts {
    QString partNumber;
    QString fileName;   // the catalogue's base name; ".pdf" is added when missing
    QString webAddress; // where the maker publishes it; empty when unknown
};

} // namespace bvst
