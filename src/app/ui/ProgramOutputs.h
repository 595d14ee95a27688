#pragma once

#include "app/ProjectOutputs.h"

#include "platform/Prompter.h"

#include <functional>

namespace bvst {

class Project;
class ProjectInformation;

// The frame's output commands on the open project. The spreadsheet exports
// write a new file in the per-user "Exports" folder (or the file the user
// chose), open it with the desktop's spreadsheet program and say where it
// is; a failure removes what was written and shows one "Export Error" box
// (the battery workbook's failures are titled "Error").
// The dealer work form is never written over: its filled copy goes to a new
// file beside it that the user confirms.
class ProgramOutputs final : public ProjectOutputs {
public:
    ProgramOutputs(Project &project, ProjectInformation &info) : project_(project), info_(info) { }

    // The report's export and printing run on the report pane.
    void setReportCommands(std::function<void()> exportReport, std::function<void()> printReport)
    {
        exportReport_ = std::move(exportReport);
        printReport_ = std::move(printReport);
    }

    void exportToExcel() override;
    void exportTo2275(const QString &workFormPath) override;
    void exportToAccess(const QString &databasePath) override;
    void exportToEcommerce(const QString &workbookPath) override;
    void exportCircuitGrid() override;
    void exportReport() override
    {
        if (exportReport_)
            exportReport_();
    }
    void printReport() override
    {
        if (printReport_)
            printReport_();
    }
    // The print dialog; nothing is read back from it.
    void showPrintOptions() override { prompter().printOptions(); }
    void buildBatteryWorkbook() override;

private:
    Project &project_;
    ProjectInformation &info_;
    std::function<void()> exportReport_;
    std::function<void()> printReport_;
};

// Shows the export's failure: one box titled "Export Error" with the reason.
void showExportError(const QString &reason);
// Opens a written export with the desktop's program and tells the user where it is.
void handOverExport(const QString &path, const QString &title);

} // namespace bvst
