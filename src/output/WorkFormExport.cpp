/*
 * Fills a copy of an Excel form with a project's data, finding the header cells by workbook name
 * and the bill lines by row. read() opens the workbook, runs checkOpened() on it and keeps the
 * book only when the outcome is Ready. write() repeats that check for the lines it is really
 * given, sets the cells in the open book and then saves it to the target path; check() and fill()
 * chain these steps. The same name tables drive the check and the filling, so a form that passes
 * has a cell for every value.
 */
#include "output/WorkFormExport.h"

#include "output/ExportFolder.h"
#include "platform/WorkbookTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace bvst::WorkFormExport {

namespace {

const QString Page1 = QStringLiteral("Page 1");
const QString Page2 = QStringLiteral("Page 2");
const QString Proposal = QStringLiteral("Proposal");
const QString LaborRateName = QStringLiteral("LABORATE");

// Ties a workbook name to the sales rep field whose text goes into its cell.
struct SalesRepCell {
    const char *name;
    SalesRepRecord::Field field;
};
struct ProjectCell {
    const char *name;
    ProjectInformation::Field field;
};

// "Page 1": the sales rep and branch, then the job and billing information.
constexpr SalesRepCell SalesRepCells[] = {
    {"SALESREP", SalesRepRecord::Name},    {"SRCODE", SalesRepRecord::SalesRepCode},
    {"TOWN", SalesRepRecord::TownNumber},  {"DLX_PH", SalesRepRecord::PhoneNumber},
    {"DLX_FX", SalesRepRecord::FaxNumber},
};
constexpr ProjectCell ProjectCells[] = {
    {"CUSTOMER", ProjectInformation::Customer},
    {"STORENO", ProjectInformation::StoreNumber},
    {"CONTACT", ProjectInformation::Contact},
    {"ADDRESS1", ProjectInformation::Address1},
    {"ADDRESS2", ProjectInformation::Address2},
    {"ADDRESS3", ProjectInformation::Address3},
    {"CITY", ProjectInformation::City},
    {"ST", ProjectInformation::State},
    {"ZIP", ProjectInformation::Zip},
    {"PHONE", ProjectInformation::Phone},
    {"FAX", ProjectInformation::Fax},
    {"EMAIL", ProjectInformation::Email},
    {"Bcustomer", ProjectInformation::BillingCustomer},
    {"bCustAddr1", ProjectInformation::BillingAddress1},
    {"bCustAddr2", ProjectInformation::BillingAddress2},
    {"bCustAddr3", ProjectInformation::BillingAddress3},
    {"bCustCity", ProjectInformation::BillingCity},
    {"bCustSt", ProjectInformation::BillingState},
    {"bCustZip", ProjectInformation::BillingZip},
    {"bCustPh", ProjectInformation::BillingPhone},
    {"bCustFx", ProjectInformation::BillingFax},
};
// "Proposal": the branch address.
constexpr SalesRepCell ProposalCells[] = {
    {"DLX_ST", SalesRepRecord::StreetAddress},
    {"DLX_SUITE", SalesRepRecord::Space},
    {"DLX_CSZ", SalesRepRecord::CityStateZip},
};

QString nameOf(const char *name) { return QString::fromLatin1(name); }

// Every name the form must define, with the sheet it must be on.
std::vector<std::pair<QString, QString>> requiredNames()
{
    // Built from the tables that write() loops over, so a row added to one of them is both
    // demanded of the form and filled, with no second list to keep in step.
    std::vector<std::pair<QString, QString>> names;
    for (const SalesRepCell &c : SalesRepCells)
        names.emplace_back(nameOf(c.name), Page1);
    for (const ProjectCell &c : ProjectCells)
        names.emplace_back(nameOf(c.name), Page1);
    for (const SalesRepCell &c : ProposalCells)
        names.emplace_back(nameOf(c.name), Proposal);
    names.emplace_back(LaborRateName, Page2);
    return names;
}

// The cell of a name, when the name is defined and refers to its own sheet.
std::optional<CellRef> cellOnSheet(const WorkbookTemplate &form, const QString &name, const QString &sheet)
{
    const auto target = form.namedCell(name, sheet);
    // Excel sheet names ignore case, so a target on "PAGE 1" passes for "Page 1". A name that
    // points to another sheet counts as missing.
    if (!target || target->sheet.compare(sheet, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return target->cell;
}

// Empty texts leave the cell empty rather than holding an empty text.
bool writeText(WorkbookTemplate &form, const QString &sheet, const CellRef &cell, const QString &text)
{
    return text.isEmpty() ? form.clearCell(sheet, cell) : form.setText(sheet, cell, text);
}

// Checks the sheets, then the names, then the room, and the first failure decides the outcome. An
// invalid form reports no capacity, while TooManyLines still carries it.
Outcome checkOpened(const WorkbookTemplate &form, size_t lineCount)
{
    Outcome outcome;
    const QStringList all = sheets();
    const bool sheetsPresent =
        std::all_of(all.begin(), all.end(), [&form](const QString &s) { return form.hasSheet(s); });
    const auto names = requiredNames();
    // Names are looked up only once all the sheets are known to be there; a missing sheet fails
    // here as well.
    const bool namesPresent = sheetsPresent && std::all_of(names.begin(), names.end(), [&form](const auto &n) {
                                  return cellOnSheet(form, n.first, n.second).has_value();
                              });
    if (!namesPresent)
        return {Status::InvalidForm, invalidFormText(), std::nullopt};
    // The capacity stays empty for a table that runs free; only the local room takes the sheet's
    // end as its limit. Rows count from 3 inclusive, so a sheet of 100 rows would leave 100 - 3 +
    // 1 = 98.
    outcome.capacity = lineCapacity(form);
    // A table that runs free still ends with the sheet.
    const qint32 room = outcome.capacity.value_or(MaxSheetRow - FirstLineRow + 1);
    if (lineCount > static_cast<size_t>(room)) {
        outcome.status = Status::TooManyLines;
        outcome.message = QStringLiteral("The 2275 form has room for %1 lines of the bill of materials on \"%2\", "
                                         "but the project has %3. Nothing was exported.")
                              .arg(room)
                              .arg(Page2)
                              .arg(lineCount);
    }
    return outcome;
}

} // namespace

QStringList sheets() { return {Page1, Page2, Proposal}; }

QString invalidFormText()
{
    return QStringLiteral("There was a problem exporting program information to the 2275 form. "
                          "Please be sure selected Excel file is a valid 2275 Form.");
}

std::optional<qint32> lineCapacity(const WorkbookTemplate &form)
{
    // Columns B and C are searched together from row 3 to the last row of the sheet, so something
    // in either column ends the table.
    std::optional<qint32> end =
        form.firstFilledRow(Page2, {{FirstLineRow, QuantityColumn}, {MaxSheetRow, PartNumberColumn}});
    // The labour-rate cell may sit in the table's columns below it, still empty.
    if (const auto rate = cellOnSheet(form, LaborRateName, Page2);
        rate && rate->row >= FirstLineRow && rate->column >= QuantityColumn && rate->column <= PartNumberColumn)
        end = end ? std::min(*end, rate->row) : rate->row;
    if (!end)
        return std::nullopt;
    // The row that ends the table is not usable itself. With a filled cell in row 30 and the
    // labour-rate cell at C25, the end is 25 and rows 3 to 24 hold 25 - 3 = 22 lines. An end at
    // row 3 gives 0, so even one line is too many.
    return *end - FirstLineRow;
}

// Defaulted here because the header only declares WorkbookTemplate, and unique_ptr needs the
// complete type to destroy one.
CheckedForm::CheckedForm() = default;
CheckedForm::CheckedForm(CheckedForm &&) noexcept = default;
CheckedForm &CheckedForm::operator=(CheckedForm &&) noexcept = default;
CheckedForm::~CheckedForm() = default;

CheckedForm read(const QString &formPath, size_t lineCount, const ProgressReport &progress)
{
    CheckedForm form;
    auto book = std::make_unique<WorkbookTemplate>();
    if (!book->open(formPath, progress)) {
        // open() returns false for a cancel as well as for a bad workbook; a cancel carries no
        // message.
        if (book->cancelled())
            form.outcome = {Status::Cancelled, QString(), std::nullopt};
        else
            form.outcome = {Status::InvalidForm, invalidFormText() + QStringLiteral("\n\n") + book->errorText(),
                            std::nullopt};
        return form;
    }
    form.outcome = checkOpened(*book, lineCount);
    // A book that fails the check is destroyed on return, so a caller that finds a book holds one
    // that was Ready.
    if (form.outcome.status == Status::Ready)
        form.book = std::move(book);
    return form;
}

// Sets the values in checked.book itself, so a later call with the same CheckedForm starts from a
// book that already holds them.
Outcome write(CheckedForm &checked, const Values &values, const QString &targetPath, const ProgressReport &progress)
{
    // A failed read comes back as its own outcome, which lets fill() pass on the result of read()
    // without testing it.
    if (checked.outcome.status != Status::Ready || !checked.book)
        return checked.outcome;
    WorkbookTemplate &form = *checked.book;
    // The lines may differ in number from the count given to read(). A Ready outcome here also
    // proves that every name has its cell, which is why the cellOnSheet() results below are
    // dereferenced without a test.
    Outcome outcome = checkOpened(form, values.lines.size());
    if (outcome.status != Status::Ready)
        return outcome;
    Outcome refused{Status::InvalidForm, invalidFormText(), outcome.capacity};
    // Every cell is written, or the export fails as a whole.
    bool written = true;
    // The &= evaluates its right side even after a failure, so the remaining cells are still
    // attempted and the result is judged once, after the last line.
    for (const SalesRepCell &c : SalesRepCells)
        written &= writeText(form, Page1, *cellOnSheet(form, nameOf(c.name), Page1), values.salesRep.value(c.field));
    for (const ProjectCell &c : ProjectCells)
        written &= writeText(form, Page1, *cellOnSheet(form, nameOf(c.name), Page1),
                             values.project[static_cast<size_t>(c.field)]);
    for (const SalesRepCell &c : ProposalCells)
        written &=
            writeText(form, Proposal, *cellOnSheet(form, nameOf(c.name), Proposal), values.salesRep.value(c.field));

    // The rate as a number, so the form's own formulas can price the labour.
    const CellRef rateCell = *cellOnSheet(form, LaborRateName, Page2);
    const QString rate = values.salesRep.value(SalesRepRecord::LaborRate).trimmed();
    bool isNumber = false;
    // The C locale reads a decimal point the same way whatever the system's settings. A rate that
    // is no number, such as "n/a", goes in as text, and an empty one clears the cell.
    const double rateValue = QLocale::c().toDouble(rate, &isNumber);
    if (isNumber)
        written &= form.setNumber(Page2, rateCell, rateValue);
    else
        written &= writeText(form, Page2, rateCell, values.salesRep.value(SalesRepRecord::LaborRate));

    qint32 row = FirstLineRow;
    // Filling takes the first tenth of the progress range and saving the rest.
    const ProgressReport filling = progressBetween(progress, 0, 10);
    for (const BomLine &line : values.lines) {
        if (filling && (row - FirstLineRow) % 256 == 0
            && !filling(static_cast<int>(100 * static_cast<qint64>(row - FirstLineRow)
                                         / static_cast<qint64>(values.lines.size()))))
            return {Status::Cancelled, QString(), outcome.capacity};
        written &= form.setNumber(Page2, {row, QuantityColumn}, line.quantity);
        // Set as text even when the part number consists of digits only.
        written &= form.setText(Page2, {row, PartNumberColumn}, line.partNumber);
        ++row;
    }
    // Tested before save(), so a cell that could not be set means the target is never written.
    if (!written)
        return refused;
    if (!form.save(targetPath, progressBetween(progress, 10, 100))) {
        if (form.cancelled())
            return {Status::Cancelled, QString(), outcome.capacity};
        return {Status::WriteFailed, form.errorText(), outcome.capacity};
    }
    return outcome;
}

Outcome check(const QString &formPath, size_t lineCount) { return read(formPath, lineCount).outcome; }

Outcome fill(const QString &formPath, const Values &values, const QString &targetPath)
{
    CheckedForm form = read(formPath, values.lines.size());
    return write(form, values, targetPath);
}

QString proposedCopyPath(const QString &formPath)
{
    // The complete base name keeps inner dots, so "Form.v2.xlsx" is numbered as "Form.v2". Copies
    // 2 to 9999 are tried, with the extension .xlsx whatever the form's own is.
    const QFileInfo form(formPath);
    for (int copy = 2; copy < 10000; ++copy) {
        QString path = form.absoluteDir().filePath(ExportFolder::numberedName(form.completeBaseName(), copy)
                                                   + QStringLiteral(".xlsx"));
        if (!QFileInfo::exists(path))
            return path;
    }
    return QString();
}

} // namespace bvst::WorkFormExport
