#pragma once

#include "model/ProjectFormState.h"
#include "setup/CircuitOptionTable.h"

#include <QString>

#include <pugixml.hpp>

#include <vector>

namespace bvst {

// One selected option button as a save file keeps it: the row's name
// ("opt4460_3") and the button's index (0 NAC .. 5 Sounder Sync). The same
// record the save file reader and writer exchange with the forms.
using SavedCircuitOption = ProjectFormState::CircuitOption;

// The option in effect for every configurable circuit of the open panel:
// all "NAC" when the pane loads, then what each completed change leaves.
class CircuitOptionChoices {
public:
    // Starts every row of the panel's frame at option 0; a panel without a
    // frame has no rows.
    void reset(const QString &panelPartNumber);

    const CircuitOptionFrame *frame() const { return frame_; }
    int rowCount() const { return static_cast<int>(selected_.size()); }
    // The option of circuit n (from 1); 0 for a circuit the frame does not have.
    int selected(int circuit) const;
    void setSelected(int circuit, int index);

    // The selected button of every row, in row order.
    std::vector<SavedCircuitOption> saved() const;

    // Appends one element "Option" per row to the save file's circuit options
    // section: the button's index as text and its row name as "ObjectName".
    void writeSection(pugi::xml_node section) const;
    // The "Option" elements of a circuit options section, in document order.
    // Elements whose row or index the pane does not have are passed over.
    static std::vector<SavedCircuitOption> readSection(const pugi::xml_node &section);

private:
    const CircuitOptionFrame *frame_ = nullptr;
    std::vector<int> selected_;
};

} // namespace bvst
