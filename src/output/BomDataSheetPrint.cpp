/*
 * Asks for confirmation, then reads the bill from the project's database and hands the ticked
 * lines' data sheets to the print action in one call.
 */
#include "output/BomDataSheetPrint.h"

#include "datasheet/DataSheetActions.h"
#include "model/BomTable.h"
#include "model/Project.h"
#include "output/BomDataSheetFacts.h"
#include "platform/Prompter.h"

namespace bvst::BomDataSheetPrint {

void printAllSelected(Project &project, const DataSheetActions &actions)
{
    if (showMessage(ConfirmText, PromptIcon::Question, ConfirmTitle, PromptButtons::YesNo) != PromptAnswer::Yes)
        return;
    // The question comes first, so a Yes without an open project simply ends here.
    if (!project.isOpen())
        return;
    actions.printAll(selectedDataSheets(BomTable(project.database()).lines(), project.catalogue()));
}

} // namespace bvst::BomDataSheetPrint
