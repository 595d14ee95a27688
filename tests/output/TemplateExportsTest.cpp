/*
 * Checks two exports that fill a copy of a workbook: the order sheet, written from its shipped
 * template, and the dealer work form, written from a form the user chose. The tests create real
 * files in a temporary folder, run the export and open the result with WorkbookTemplate to compare
 * cells. Work forms come from writeWorkForm, and a WorkFormShape removes or moves parts of one to
 * provoke a refusal. A work form is exported either by fill in one call or by read followed by
 * write, where a CheckedForm carries what was read. Refused, failed and cancelled exports must
 * leave no new file behind.
 */
#include "output/OrderSheetExport.h"
#include "output/WorkFormExport.h"
#include "platform/WorkbookTemplate.h"

#include "HostileWorkbook.h"
#include "SpreadsheetEngine.h"
#include "TestEnvironment.h"
#include "WorkFormFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace bvst::test {
namespace {

// The description and data sheet hold a text that neither export may write, so a column filled by
// mistake shows up in the checks for empty cells.
BomLine line(qint32 quantity, const QString &partNumber)
{
    BomLine result;
    result.quantity = quantity;
    result.partNumber = partNumber;
    result.description = u"not exported"_s;
    result.dataSheet = u"not exported"_s;
    return result;
}

// Numbers from 1, with three times that number as quantity: the fifth line is 15 of PART-5.
// Quantity and part number differ from line to line, so a shifted row is noticed.
std::vector<BomLine> manyLines(int count)
{
    std::vector<BomLine> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(line(i * 3, u"PART-%1"_s.arg(i)));
    return lines;
}

// Names the same folder as freshPath, so paths put together by hand and fresh paths point at the
// same place.
QString folder() { return temporaryFolder(u"template-exports"_s); }

// The tests count on no file being there when this returns, as they later take an existing file as
// proof that something was written.
QString freshPath(const QString &name) { return freshTemporaryPath(u"template-exports"_s, name); }

// A form shape changed from the default one.
template <typename Change> WorkFormShape shape(Change change)
{
    WorkFormShape result;
    change(result);
    return result;
}

// A file that cannot be opened gives an empty array, which differs from the bytes of a real
// workbook, so a vanished file fails the comparison.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---- e-commerce order sheet -------------------------------------------------

TEST(OrderSheetExportTest, EveryLineLandsInItsRowOfTheShippedTemplate)
{
    // "00-123" is there because it looks like a number; stored as one it would lose its leading
    // zeros.
    const std::vector<BomLine> lines = {line(1, u"RN4460SS"_s), line(12, u"QV-PHOTO"_s), line(3, u"00-123"_s)};
    const QString path = freshPath(u"order.xlsx"_s);
    QString error;
    ASSERT_TRUE(OrderSheetExport::write(lines, OrderSheetExport::templatePath(), path, &error)) << error.toStdString();

    WorkbookTemplate book;
    ASSERT_TRUE(book.open(path)) << book.errorText().toStdString();
    const QString sheet = OrderSheetExport::sheetName();
    EXPECT_EQ(book.cellText(sheet, {1, 1}), u"Part Number"_s) << "the template's header stays";
    EXPECT_EQ(book.cellText(sheet, {1, 2}), u"Quantity"_s);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Rows count from 1 and the template's header takes the first, so the three lines go to
        // rows 2, 3 and 4.
        const qint32 row = 2 + static_cast<qint32>(i);
        EXPECT_EQ(book.cellText(sheet, {row, 1}), lines[i].partNumber);
        EXPECT_EQ(book.cellNumber(sheet, {row, 2}), double(lines[i].quantity));
    }
    // Row 4 holds "00-123". cellNumber gives no value for a cell that contains text.
    EXPECT_EQ(book.cellNumber(sheet, {4, 1}), std::nullopt) << "a numeric-looking part number stays text";
    // Three lines end in row 4, so row 5 is the first that has to be empty.
    EXPECT_FALSE(book.firstFilledRow(sheet, *parseCellRange(u"A5:Z100"_s))) << "nothing below the lines";
    EXPECT_FALSE(book.firstFilledRow(sheet, *parseCellRange(u"C1:Z100"_s))) << "nothing beside them";

    // A spreadsheet program reads the same values.
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    const QString read = recalculateWorkbook(path);
    // An empty path means that no recalculated workbook came back, and there would be nothing to
    // open.
    ASSERT_FALSE(read.isEmpty());
    WorkbookTemplate engine;
    ASSERT_TRUE(engine.open(read));
    EXPECT_EQ(engine.cellText(sheet, {3, 1}), u"QV-PHOTO"_s);
    EXPECT_EQ(engine.cellNumber(sheet, {3, 2}), 12.0);
}

TEST(OrderSheetExportTest, AnEarlierFileIsReplacedWholeAndKeptOnFailure)
{
    const QString path = freshPath(u"replaced.xlsx"_s);
    QString error;
    ASSERT_TRUE(OrderSheetExport::write(manyLines(5), OrderSheetExport::templatePath(), path, &error));
    // The second export must start from the template again and not from the file already there;
    // otherwise rows 4 to 6 would still hold PART-3 to PART-5.
    ASSERT_TRUE(OrderSheetExport::write(manyLines(2), OrderSheetExport::templatePath(), path, &error));
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(path));
    EXPECT_EQ(book.cellText(OrderSheetExport::sheetName(), {3, 1}), u"PART-2"_s);
    EXPECT_EQ(book.firstFilledRow(OrderSheetExport::sheetName(), *parseCellRange(u"A4:B100"_s)), std::nullopt)
        << "rows of the earlier export never remain";

    // A missing template, or one without the order sheet, writes nothing.
    const QByteArray before = bytesOf(path);
    const QString otherBook = freshPath(u"no-sheet1.xlsx"_s);
    // A work form is a readable workbook, so this refusal comes from the absent sheet and not from
    // a file that cannot be opened.
    writeWorkForm(otherBook);
    for (const QString &bad : {folder() + u"/missing.xlsx"_s, otherBook}) {
        // Cleared in each round, so the check for a message cannot pass on the text left by the
        // previous one.
        error.clear();
        EXPECT_FALSE(OrderSheetExport::write(manyLines(1), bad, path, &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
        // Compares the bytes: a failed export may not touch the file from the last good one, not
        // even to write it again.
        EXPECT_EQ(bytesOf(path), before);
    }
}

// ---- dealer work form -------------------------------------------------------

struct FilledForm {
    WorkFormExport::Values values;
    QString form;
    QString copy;
};

// Distinct values for every field, so a value in the wrong cell shows.
WorkFormExport::Values sampleValues(size_t lineCount)
{
    WorkFormExport::Values values;
    // Builds each value from its column name, so a mismatch tells which field ended up in the
    // wrong cell.
    for (int i = 0; i < SalesRepRecord::FieldCount; ++i)
        values.salesRep.values[static_cast<size_t>(i)] = u"rep %1"_s.arg(SalesRepRecord::columnName(i));
    // Replaces the sample text set by the loop, because the labour rate has to be a number for the
    // form to calculate with it.
    values.salesRep.setValue(SalesRepRecord::LaborRate, u"62.5"_s);
    for (int i = 0; i < ProjectInformation::FieldCount; ++i)
        values.project[static_cast<size_t>(i)] = u"project field %1"_s.arg(i);
    // One field is left empty to show that its cell in the form ends up empty as well.
    values.project[ProjectInformation::Address3] = QString();
    values.lines = manyLines(static_cast<int>(lineCount));
    return values;
}

TEST(WorkFormExportTest, EveryNamedCellAndEveryLineIsFilledInTheCopyOnly)
{
    const QString form = freshPath(u"2275 Work Form.xlsx"_s);
    writeWorkForm(form);
    const QByteArray original = bytesOf(form);
    // Ten lines fill the default form's table exactly, from row 3 to row 12, with the Labor row
    // right below in row 13. This tests the last usable row too.
    const WorkFormExport::Values values = sampleValues(10);
    const QString copy = WorkFormExport::proposedCopyPath(form);
    // The number goes before the suffix and the copy is proposed next to the form.
    EXPECT_EQ(copy, folder() + u"/2275 Work Form (2).xlsx"_s);

    const auto outcome = WorkFormExport::fill(form, values, copy);
    ASSERT_EQ(outcome.status, WorkFormExport::Status::Ready) << outcome.message.toStdString();
    EXPECT_EQ(outcome.capacity, 10);
    EXPECT_EQ(bytesOf(form), original) << "the chosen form is never written";

    WorkbookTemplate book;
    ASSERT_TRUE(book.open(copy)) << book.errorText().toStdString();
    // Reads a cell through its defined name. If the workbook lacks the name, the result is a
    // marker text that matches no expected value, so the failure says which name is absent.
    auto named = [&book](const QString &name) {
        const auto cell = book.namedCell(name);
        return cell ? book.cellText(cell->sheet, cell->cell) : u"<no name %1>"_s.arg(name);
    };
    const SalesRepRecord &rep = values.salesRep;
    auto field = [&values](ProjectInformation::Field f) { return values.project[static_cast<size_t>(f)]; };
    using P = ProjectInformation;
    // Pairs each name in the form with the value it must show. ADDRESS3 expects an empty text, and
    // LABORATE is checked separately below because it is a number.
    const std::vector<std::pair<QString, QString>> expected = {
        {u"SALESREP"_s, rep.value(SalesRepRecord::Name)},
        {u"SRCODE"_s, rep.value(SalesRepRecord::SalesRepCode)},
        {u"TOWN"_s, rep.value(SalesRepRecord::TownNumber)},
        {u"DLX_PH"_s, rep.value(SalesRepRecord::PhoneNumber)},
        {u"DLX_FX"_s, rep.value(SalesRepRecord::FaxNumber)},
        {u"CUSTOMER"_s, field(P::Customer)},
        {u"STORENO"_s, field(P::StoreNumber)},
        {u"CONTACT"_s, field(P::Contact)},
        {u"ADDRESS1"_s, field(P::Address1)},
        {u"ADDRESS2"_s, field(P::Address2)},
        {u"ADDRESS3"_s, QString()},
        {u"CITY"_s, field(P::City)},
        {u"ST"_s, field(P::State)},
        {u"ZIP"_s, field(P::Zip)},
        {u"PHONE"_s, field(P::Phone)},
        {u"FAX"_s, field(P::Fax)},
        {u"EMAIL"_s, field(P::Email)},
        {u"Bcustomer"_s, field(P::BillingCustomer)},
        {u"bCustAddr1"_s, field(P::BillingAddress1)},
        {u"bCustAddr2"_s, field(P::BillingAddress2)},
        {u"bCustAddr3"_s, field(P::BillingAddress3)},
        {u"bCustCity"_s, field(P::BillingCity)},
        {u"bCustSt"_s, field(P::BillingState)},
        {u"bCustZip"_s, field(P::BillingZip)},
        {u"bCustPh"_s, field(P::BillingPhone)},
        {u"bCustFx"_s, field(P::BillingFax)},
        {u"DLX_ST"_s, rep.value(SalesRepRecord::StreetAddress)},
        {u"DLX_SUITE"_s, rep.value(SalesRepRecord::Space)},
        {u"DLX_CSZ"_s, rep.value(SalesRepRecord::CityStateZip)},
    };
    // Keeps the table complete: a name added to the form fixture without a pair here makes the
    // counts differ.
    EXPECT_EQ(expected.size(), size_t(workFormPage1Names().size() + workFormProposalNames().size()));
    for (const auto &[name, value] : expected)
        EXPECT_EQ(named(name), value) << name.toStdString();
    const auto rate = book.namedCell(u"LABORATE"_s);
    ASSERT_TRUE(rate);
    EXPECT_EQ(book.cellNumber(rate->sheet, rate->cell), 62.5) << "the rate as a number the form can price with";

    const QString page2 = u"Page 2"_s;
    for (size_t i = 0; i < values.lines.size(); ++i) {
        // The table's first line is row 3, so the tenth, with index 9, goes to row 12.
        const qint32 row = 3 + static_cast<qint32>(i);
        EXPECT_EQ(book.cellNumber(page2, {row, 2}), double(values.lines[i].quantity));
        EXPECT_EQ(book.cellText(page2, {row, 3}), values.lines[i].partNumber);
        EXPECT_TRUE(book.cellText(page2, {row, 4}).isEmpty()) << "no description";
    }
    EXPECT_EQ(book.cellText(page2, {13, 1}), u"Labor"_s) << "the rest of the form is untouched";
    // The purchase order number and the labour cost are part of the values but have no place in
    // the form. Both are searched for on all the form's sheets, in case one lands in an unexpected
    // cell.
    for (const QString &text : {field(P::PONumber), rep.value(SalesRepRecord::LaborCost)})
        for (const QString &sheet : WorkFormExport::sheets())
            EXPECT_FALSE(book.find(sheet, *parseCellRange(u"A1:Z100"_s), text))
                << "not written: " << text.toStdString();

    // The form's own formula prices the labour with the written rate.
    BVST_REQUIRE_SPREADSHEET_ENGINE();
    const QString read = recalculateWorkbook(copy);
    ASSERT_FALSE(read.isEmpty());
    WorkbookTemplate engine;
    ASSERT_TRUE(engine.open(read));
    // 500 is eight times the written rate of 62.5. No such value was exported, so it has to come
    // from the recalculated formula.
    EXPECT_EQ(engine.cellNumber(page2, {14, 6}), 500.0);
    EXPECT_EQ(engine.cellText(u"Page 1"_s, {7, 3}), field(P::Customer));
}

// The capacity is found from the form itself, by what stands below its table, and check and fill
// must come to the same answer.
TEST(WorkFormExportTest, ABillLongerThanTheFormsTableIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char *what;
        WorkFormShape shape;
        size_t lines;
        WorkFormExport::Status status;
        // Empty when nothing below the table limits it, which is different from a capacity of
        // zero.
        std::optional<qint32> capacity;
    };
    const Case cases[] = {
        {"a full table", {}, 10, WorkFormExport::Status::Ready, 10},
        {"one line too many", {}, 11, WorkFormExport::Status::TooManyLines, 10},
        {"the rate cell closes the table", shape([](WorkFormShape &s) {
             // A table of four rows with the rate cell inside the table area: that cell ends the
             // room for lines, so the fifth has no place.
             s.tableRows = 4;
             s.rateInTable = true;
         }),
         5, WorkFormExport::Status::TooManyLines, 4},
        {"nothing below the table", shape([](WorkFormShape &s) {
             // Without a footer nothing marks the end of the table, so 40 lines are accepted
             // although the form was drawn with four rows.
             s.tableRows = 4;
             s.footer = false;
         }),
         40, WorkFormExport::Status::Ready, std::nullopt},
    };
    for (const Case &c : cases) {
        const QString form = freshPath(u"capacity.xlsx"_s);
        writeWorkForm(form, c.shape);
        const QString copy = freshPath(u"capacity (2).xlsx"_s);
        // Asks first without writing, as a caller could do before choosing where the copy goes;
        // fill below has to repeat the check itself.
        const auto checked = WorkFormExport::check(form, c.lines);
        EXPECT_EQ(checked.status, c.status) << c.what;
        EXPECT_EQ(checked.capacity, c.capacity) << c.what;
        const auto filled = WorkFormExport::fill(form, sampleValues(c.lines), copy);
        EXPECT_EQ(filled.status, c.status) << c.what;
        // The copy exists exactly when the status is Ready, so a refusal may not leave a partly
        // filled file.
        EXPECT_EQ(QFile::exists(copy), c.status == WorkFormExport::Status::Ready) << c.what;
        if (c.status == WorkFormExport::Status::TooManyLines) {
            // The capacity is read here without a test of its own, which works because the cases
            // with too many lines have one set.
            EXPECT_EQ(filled.message,
                      u"The 2275 form has room for %1 lines of the bill of materials on \"Page 2\", "
                      u"but the project has %2. Nothing was exported."_s.arg(*c.capacity)
                          .arg(c.lines))
                << c.what;
        }
    }
}

TEST(WorkFormExportTest, AWorkbookThatIsNotAValidFormIsRefusedWithTheFormMessage)
{
    struct Case {
        const char *what;
        WorkFormShape shape;
    };
    // Each form lacks one thing or has one name on the wrong sheet. A name that exists but points
    // to another sheet is refused just like one that is absent, since its value would land in an
    // unrelated cell.
    const Case cases[] = {
        {"no Proposal sheet", shape([](WorkFormShape &s) { s.leaveOutSheets = {u"Proposal"_s}; })},
        {"no Page 2 sheet", shape([](WorkFormShape &s) { s.leaveOutSheets = {u"Page 2"_s}; })},
        {"no labour rate", shape([](WorkFormShape &s) { s.leaveOutNames = {u"LABORATE"_s}; })},
        {"no billing fax", shape([](WorkFormShape &s) { s.leaveOutNames = {u"bCustFx"_s}; })},
        {"branch street on another sheet", shape([](WorkFormShape &s) { s.misplacedName = u"DLX_ST"_s; })},
        {"labour rate on another sheet", shape([](WorkFormShape &s) { s.misplacedName = u"LABORATE"_s; })},
    };
    const QString expected = u"There was a problem exporting program information to the 2275 form. "
                             u"Please be sure selected Excel file is a valid 2275 Form."_s;
    EXPECT_EQ(WorkFormExport::invalidFormText(), expected);
    for (const Case &c : cases) {
        const QString form = freshPath(u"invalid.xlsx"_s);
        writeWorkForm(form, c.shape);
        const QString copy = freshPath(u"invalid (2).xlsx"_s);
        // One line fits the table easily, so the refusal cannot be due to the number of lines.
        const auto filled = WorkFormExport::fill(form, sampleValues(1), copy);
        EXPECT_EQ(filled.status, WorkFormExport::Status::InvalidForm) << c.what;
        EXPECT_EQ(filled.message, expected) << c.what;
        EXPECT_FALSE(QFile::exists(copy)) << c.what;
    }
    // Not a workbook at all.
    const QString text = freshPath(u"form.xls"_s);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("an old binary form");
    // Closing writes out the buffered text; before that the check might find an empty file.
    file.close();
    EXPECT_EQ(WorkFormExport::check(text, 1).status, WorkFormExport::Status::InvalidForm);
}

TEST(WorkFormExportTest, AFormThatCannotBeReadWholeIsRefusedAndNothingIsWritten)
{
    const QString page2 = u"xl/worksheets/sheet2.xml"_s;
    // A fixed path and not a fresh one, because the expected reasons in the table below contain
    // it. The file itself is removed and rebuilt for each case.
    const QString formPath = folder() + u"/damaged.xlsx"_s;
    // The messages show the path with the platform's separators, so the expected text has to use
    // them too.
    const QString shown = QDir::toNativeSeparators(formPath);
    // The general message comes first, then a blank line, then the reason for the particular
    // damage.
    const QString formText = u"There was a problem exporting program information to the 2275 form. "
                             u"Please be sure selected Excel file is a valid 2275 Form.\n\n"_s;
    struct Case {
        const char *what;
        // Damages a good form and returns false if that did not work, so a case cannot go on with
        // a form that is still whole.
        std::function<bool(QString)> spoil;
        QString reason;
    };
    // Makes a spoil function that swaps one piece of the second sheet's XML. It keeps its own
    // copies of both texts, as it runs later in the loop, after this call has returned.
    const auto replacePage2 = [&page2](const QByteArray &from, const QByteArray &to) {
        return [&page2, from, to](const QString &form) {
            QByteArray sheet = packagePart(form, page2);
            // replace would leave the sheet unchanged if the text were not found, and the form
            // would then not be damaged.
            if (!sheet.contains(from))
                return false;
            return changePackage(form, {{page2, sheet.replace(from, to)}});
        };
    };
    const Case cases[] = {
        {"\"Page 2\" listed, its part missing",
         [&page2](const QString &form) { return changePackage(form, {}, {page2}); },
         u"The workbook \"%1\" is damaged: its sheet \"Page 2\" cannot be read."_s.arg(shown)},
        {"\"Page 2\"'s relationship points nowhere",
         [](const QString &form) {
             // Here the sheet's part stays in the package and the reference to it is changed, so
             // the lookup fails one step earlier than in the case before.
             QByteArray relations = packagePart(form, u"xl/_rels/workbook.xml.rels"_s);
             return relations.contains("worksheets/sheet2.xml")
                 && changePackage(form,
                                  {{u"xl/_rels/workbook.xml.rels"_s,
                                    relations.replace("worksheets/sheet2.xml", "worksheets/gone.xml")}});
         },
         u"The workbook \"%1\" is damaged: its sheet \"Page 2\" cannot be read."_s.arg(shown)},
        {"\"Page 2\" is not XML", replacePage2("</worksheet>", ""),
         u"The workbook \"%1\" is damaged: its sheet \"Page 2\" cannot be read."_s.arg(shown)},
        {"\"Page 1\" is not XML",
         [](const QString &form) {
             return changePackage(form, {{u"xl/worksheets/sheet1.xml"_s, "<worksheet"}});
         },
         u"The workbook \"%1\" is damaged: its sheet \"Page 1\" cannot be read."_s.arg(shown)},
        {"a row beyond the sheet's last row before the footer",
         replacePage2("<row r=\"13\"", "<row r=\"2000000\"/><row r=\"13\""),
         u"The workbook \"%1\" is damaged: the rows and cells of its sheet \"Page 2\" are not numbered in order."_s.arg(
             shown)},
        {"a part named \"../\"",
         [](const QString &form) {
             // The name climbs two folders up, out of the place where the workbook's parts belong.
             // The form's own parts are unchanged, so the name alone has to cause the refusal.
             return changePackage(form, {{u"../../evil.txt"_s, "evil"}});
         },
         u"The workbook \"%1\" holds a part named \"../../evil.txt\", which points outside the workbook."_s.arg(shown)},
        {"a part named by an absolute path",
         [](const QString &form) {
             return changePackage(form, {{u"/tmp/evil.txt"_s, "evil"}});
         },
         u"The workbook \"%1\" holds a part named \"/tmp/evil.txt\", which points outside the workbook."_s.arg(shown)},
    };
    for (const Case &c : cases) {
        QFile::remove(formPath);
        writeWorkForm(formPath);
        ASSERT_TRUE(c.spoil(formPath)) << c.what;
        const QString copy = freshPath(u"damaged (2).xlsx"_s);
        // 15 lines are more than the ten the default form has room for. The status must still be
        // InvalidForm, so damage has to be reported ahead of a bill that is too long.
        const auto checked = WorkFormExport::check(formPath, 15);
        EXPECT_EQ(checked.status, WorkFormExport::Status::InvalidForm) << c.what;
        const auto filled = WorkFormExport::fill(formPath, sampleValues(15), copy);
        EXPECT_EQ(filled.status, WorkFormExport::Status::InvalidForm) << c.what;
        EXPECT_EQ(filled.message, formText + c.reason) << c.what;
        EXPECT_FALSE(QFile::exists(copy)) << c.what;
        // The extra part must not be unpacked beside the form either.
        EXPECT_FALSE(QFile::exists(folder() + u"/evil.txt"_s)) << c.what;
    }
}

TEST(WorkFormExportTest, TheFormIsReadOnceAndACancelledExportLeavesNothing)
{
    // A folder of its own, emptied first, so the listing further down shows nothing but this
    // test's files.
    const QString exportFolder = folder() + u"/read-once"_s;
    QDir(exportFolder).removeRecursively();
    QDir().mkpath(exportFolder);
    const QString form = exportFolder + u"/form.xlsx"_s;
    const QString copy = exportFolder + u"/form (2).xlsx"_s;
    writeWorkForm(form);
    const WorkFormExport::Values values = sampleValues(6);

    // Cancelled while the form is read, and while the copy is written.
    QList<int> reported;
    // Makes a progress callback that notes each percentage and returns false, which cancels, once
    // the stop value is reached. Passing 101 never cancels, as progress ends at 100. The notes are
    // cleared when the callback is made, so they belong to one run.
    auto cancelAt = [&reported](int stop) {
        reported.clear();
        return [&reported, stop](int percent) {
            reported << percent;
            return percent < stop;
        };
    };
    WorkFormExport::CheckedForm cancelled = WorkFormExport::read(form, values.lines.size(), cancelAt(40));
    EXPECT_EQ(cancelled.outcome.status, WorkFormExport::Status::Cancelled);
    // A cancelled export has no message, because the user asked for it and there is no error to
    // show.
    EXPECT_TRUE(cancelled.outcome.message.isEmpty());
    // Writing from a form whose reading was cancelled gives Cancelled again, not a copy made from
    // half-read data.
    EXPECT_EQ(WorkFormExport::write(cancelled, values, copy).status, WorkFormExport::Status::Cancelled);
    EXPECT_FALSE(QFile::exists(copy));

    WorkFormExport::CheckedForm checked = WorkFormExport::read(form, values.lines.size(), cancelAt(101));
    ASSERT_EQ(checked.outcome.status, WorkFormExport::Status::Ready) << checked.outcome.message.toStdString();
    EXPECT_EQ(reported.last(), 100);
    // The form was read completely this time, so the cancellation at 60 percent hits the writing
    // of the copy.
    EXPECT_EQ(WorkFormExport::write(checked, values, copy, cancelAt(60)).status, WorkFormExport::Status::Cancelled);
    EXPECT_FALSE(QFile::exists(copy));
    // Hidden files are listed too, so a temporary file left by the cancelled write would be found.
    EXPECT_EQ(QDir(exportFolder).entryList(QDir::Files | QDir::Hidden), QStringList{u"form.xlsx"_s});

    // Once read, the form is not needed again: the copy is written from what was read.
    checked = WorkFormExport::read(form, values.lines.size());
    ASSERT_EQ(checked.outcome.status, WorkFormExport::Status::Ready);
    ASSERT_TRUE(QFile::remove(form));
    const auto written = WorkFormExport::write(checked, values, copy, cancelAt(101));
    ASSERT_EQ(written.status, WorkFormExport::Status::Ready) << written.message.toStdString();
    // Equal neighbours are allowed, but the percentage may never go back. The list holds the
    // write's reports alone, since making its callback cleared the earlier ones.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.last(), 100);
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(copy)) << book.errorText().toStdString();
    // The sixth line has index 5 and goes to row 3 + 5 = 8.
    EXPECT_EQ(book.cellText(u"Page 2"_s, {8, 3}), values.lines[5].partNumber);
}

TEST(WorkFormExportTest, AFailedWriteOfTheCopyFailsTheExportAndLeavesNothing)
{
    const QString form = freshPath(u"unwritable.xlsx"_s);
    writeWorkForm(form);
    // The form is good and its three lines fit, so the folder that does not exist is the one thing
    // that can fail. That gives WriteFailed and not InvalidForm.
    const QString copy = folder() + u"/no such folder/unwritable (2).xlsx"_s;
    const auto filled = WorkFormExport::fill(form, sampleValues(3), copy);
    EXPECT_EQ(filled.status, WorkFormExport::Status::WriteFailed);
    // Compares the start of the message alone and leaves the reason after it open.
    EXPECT_TRUE(filled.message.startsWith(u"The workbook cannot be written: "_s)) << filled.message.toStdString();
    EXPECT_FALSE(QFile::exists(copy));
}

TEST(WorkFormExportTest, TheProposedCopyNameIsNeverTaken)
{
    const QString form = freshPath(u"Dealer.xlsx"_s);
    writeWorkForm(form);
    // Called for its side effect: it clears a copy left by an earlier run, which would otherwise
    // push the first proposal to (3).
    freshPath(u"Dealer (2).xlsx"_s);
    EXPECT_EQ(WorkFormExport::proposedCopyPath(form), folder() + u"/Dealer (2).xlsx"_s);
    // With (2) now on disk the next free number has to be proposed, so an earlier export is not
    // overwritten.
    writeWorkForm(folder() + u"/Dealer (2).xlsx"_s);
    EXPECT_EQ(WorkFormExport::proposedCopyPath(form), folder() + u"/Dealer (3).xlsx"_s);
}

} // namespace
} // namespace bvst::test
