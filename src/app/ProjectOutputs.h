#pragma once

#include <QString>

namespace bvst {

// The frame's commands that produce something from the open project: the
// exports, the report, printing and the battery workbook (bill of materials,
// reports and exports; the configuration grid's own export).
class ProjectOutputs {
public:
    virtual ~ProjectOutputs() = default;

    virtual void exportToExcel() = 0;
    virtual void exportTo2275(const QString &workFormPath) = 0;
    virtual void exportToAccess(const QString &databasePath) = 0;
    virtual void exportToEcommerce(const QString &workbookPath) = 0;
    virtual void exportCircuitGrid() = 0;
    // Called after the Report pane was selected (so the report is built).
    virtual void exportReport() = 0;
    virtual void printReport() = 0;
    virtual void showPrintOptions() = 0;
    // Builds the battery calculation workbook from the configuration tree.
    virtual void buildBatteryWorkbook() = 0;
};

} // namespace bvst
