// The workbook reader (the dealer's work form, the shipped battery and order
// templates): any package is opened or refused with a reason, within the
// read limits; what opens can be read cell by cell, edited and written back,
// and what it writes opens again.

#include "FuzzSupport.h"

#include "platform/CellAddress.h"
#include "platform/WorkbookTemplate.h"

#include <cstdio>

using namespace bvst;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = fuzz::writeInput(QStringLiteral("input.xlsx"), fuzz::bytes(data, size));
    WorkbookTemplate workbook;
    if (!workbook.open(input)) {
        if (workbook.errorText().isEmpty()) {
            std::fprintf(stderr, "a workbook was refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    const CellRange range{CellRef{1, 1}, CellRef{40, 12}};
    const QStringList sheets = workbook.sheetNames();
    for (const QString &sheet : sheets) {
        workbook.firstFilledRow(sheet, range);
        workbook.find(sheet, range, QStringLiteral("Total"));
        workbook.cellText(sheet, CellRef{1, 1});
        workbook.cellNumber(sheet, CellRef{2, 2});
        workbook.cellFormula(sheet, CellRef{3, 3});
    }
    if (!sheets.isEmpty()) {
        const QString first = sheets.front();
        workbook.setText(first, CellRef{1, 1}, QStringLiteral("Job"));
        workbook.setNumber(first, CellRef{2, 2}, 1.5);
        if (!workbook.hasSheet(QStringLiteral("Copy")))
            workbook.copySheet(first, QStringLiteral("Copy"));
    }
    workbook.storeFormulaResults();
    const QString output = Folders::userDataFolder() + QStringLiteral("/output.xlsx");
    if (!workbook.save(output))
        return 0;
    WorkbookTemplate again;
    if (!again.open(output)) {
        std::fprintf(stderr, "a written workbook does not open: %s\n", qPrintable(again.errorText()));
        std::abort();
    }
    return 0;
}
