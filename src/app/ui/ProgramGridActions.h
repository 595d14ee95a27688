#pragma once

#include "grid/GridActions.h"

namespace bvst {

class Catalogue;
class Project;
class ProjectOutputs;

// What the configuration grid's buttons start: the Edit dialog; deleting a
// part row is not built yet and says so; the export is the frame's grid export.
class ProgramGridActions final : public GridActions {
public:
    ProgramGridActions(ProjectOutputs &outputs, Project &project, const Catalogue &catalogue)
        : outputs_(outputs), project_(project), catalogue_(catalogue)
    {
    }

    void editPart(const PartRowSnapshot &row) override;
    void deleteRow(const PartRowSnapshot &row) override;
    void exportGrid() override;

private:
    ProjectOutputs &outputs_;
    Project &project_;
    const Catalogue &catalogue_;
};

} // namespace bvst
