#pragma once

#include "model/PartRowSnapshot.h"

namespace bvst {

// What the configuration grid's buttons start: the Edit and Delete cell
// buttons of a part row and the toolbar's export. The grid only records the
// clicked row and calls these.
class GridActions {
public:
    virtual ~GridActions() = default;

    virtual void editPart(const PartRowSnapshot &row) = 0;
    virtual void deleteRow(const PartRowSnapshot &row) = 0;
    virtual void exportGrid() = 0;
};

} // namespace bvst
