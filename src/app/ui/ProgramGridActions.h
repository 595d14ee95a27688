#pragma once

#include "delete/RowDeletion.h"
#include "delete/ui/DialogDeletePickers.h"
#include "grid/GridActions.h"

#include <functional>

class QWidget;

namespace bvst {

class Catalogue;
class Project;
class ProjectOutputs;

// What the configuration grid's buttons start: the Edit dialog; the grid's
// deletion with its pickers as dialogs over the grid, the grid's drawing
// frozen while the tables change; the export is the frame's grid export.
class ProgramGridActions final : public GridActions {
public:
    ProgramGridActions(ProjectOutputs &outputs, Project &project, const Catalogue &catalogue)
        : outputs_(outputs), project_(project), catalogue_(catalogue)
    {
    }

    // The window whose drawing a deletion freezes (the grid form's).
    void setGridWindow(std::function<QWidget *()> window) { gridWindow_ = std::move(window); }
    // How the deletion's pickers are shown: modally, unless whoever drives
    // the program without a user (a benchmark) answers them itself.
    void setPickerRunner(DialogDeletePickers::Runner runner) { pickerRunner_ = std::move(runner); }

    void editPart(const PartRowSnapshot &row) override;
    void deleteRow(const PartRowSnapshot &row) override;
    void exportGrid() override;

private:
    ProjectOutputs &outputs_;
    Project &project_;
    const Catalogue &catalogue_;
    std::function<QWidget *()> gridWindow_;
    DialogDeletePickers::Runner pickerRunner_;
};

} // namespace bvst
