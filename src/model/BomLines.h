#pragma once

#include "model/CurrentDrawValues.h"

#include <QString>

namespace bvst {

class Project;

// The bill of materials: one line per part number with its total quantity
// and the line totals of its five draw values. Lines are found by their
// part number, compared as a value.
class BomLines {
public:
    explicit BomLines(Project &project) : project_(project) { }

    // Adds the quantity and the draws (line values of the quantity added) to
    // the part's line; a part without a line gets a new one with the given
    // description (the catalogue's when none is given), the catalogue's data
    // sheet, and Include set when it has one.
    void addToBom(const QString &partNumber, qint32 quantity, const QString &description,
                  const CurrentDrawValues &draws);

    // Takes the quantity off the part's line and adds the draws (the removed
    // quantity's line values, negated); deletes the line when the quantity
    // reaches or exceeds the line's. A part without a line changes nothing.
    void removeFromBom(const QString &partNumber, qint32 quantity, const CurrentDrawValues &draws);

    // The line's quantity, 0 when the part has no line.
    qint32 quantityOf(const QString &partNumber);

private:
    Project &project_;
};

} // namespace bvst
