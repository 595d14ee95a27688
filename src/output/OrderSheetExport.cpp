/*
 * Opens the template, checks for its sheet, fills two cells per bill line and saves the result to
 * the given path, stopping with a reason at the first of these checks that fails.
 */
#include "output/OrderSheetExport.h"

#include "platform/Folders.h"
#include "platform/WorkbookTemplate.h"

#include <QDir>

namespace bvst::OrderSheetExport {

QString sheetName() { return QStringLiteral("Sheet1"); }

QString templatePath() { return Folders::resolveProgramPath(QStringLiteral("Data/EcommTemplate.xlsx")); }

bool write(const std::vector<BomLine> &lines, const QString &templateFile, const QString &path, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    WorkbookTemplate book;
    if (!book.open(templateFile))
        return fail(book.errorText());
    // Caught here because the cell writes below report nothing back to this function.
    if (!book.hasSheet(sheetName()))
        return fail(QStringLiteral("The order sheet template \"%1\" has no sheet \"%2\".")
                        .arg(QDir::toNativeSeparators(templateFile), sheetName()));
    // The third bill line lands in row 4. An empty bill writes no cells but is still saved.
    qint32 row = FirstLineRow;
    for (const BomLine &line : lines) {
        book.setText(sheetName(), {row, PartNumberColumn}, line.partNumber);
        book.setNumber(sheetName(), {row, QuantityColumn}, line.quantity);
        ++row;
    }
    if (!book.save(path))
        return fail(book.errorText());
    return true;
}

} // namespace bvst::OrderSheetExport
