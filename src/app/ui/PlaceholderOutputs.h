#pragma once

#include "app/ProjectOutputs.h"

namespace bvst {

// Stands in for the exports, the report and the battery workbook until they
// are plugged in: each says that the feature is not available yet.
class PlaceholderOutputs final : public ProjectOutputs {
public:
    void exportToExcel() override;
    void exportTo2275(const QString &workFormPath) override;
    void exportToAccess(const QString &databasePath) override;
    void exportToEcommerce(const QString &workbookPath) override;
    void exportCircuitGrid() override;
    void exportReport() override;
    void printReport() override;
    void showPrintOptions() override;
    void buildBatteryWorkbook() override;
};

} // namespace bvst
