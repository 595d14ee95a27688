#pragma once

#include "grid/GridActions.h"

namespace bvst {

class ProjectOutputs;

// What the configuration grid's buttons start. Editing and deleting a part
// row are not built yet and say so; the export is the frame's grid export.
class ProgramGridActions final : public GridActions {
public:
    explicit ProgramGridActions(ProjectOutputs &outputs) : outputs_(outputs) {}

    void editPart(const PartRowSnapshot &row) override;
    void deleteRow(const PartRowSnapshot &row) override;
    void exportGrid() override;

private:
    ProjectOutputs &outputs_;
};

} // namespace bvst
