// Workbooks that lie about their parts, reach outside their package or go
// beyond the limits: each is refused whole with its message, the reader
// stays usable, and nothing is left behind.

#include "platform/InputLimits.h"
#include "platform/WorkbookTemplate.h"
#include "platform/WorkbookWriter.h"

#include "HostileWorkbook.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

using namespace bvst;
using namespace Qt::StringLiterals;

namespace {

// Builds a sound workbook with WorkbookWriter, alters its package or its raw bytes through the
// helpers in test, and lets WorkbookTemplate open the result. expectRefused then compares the
// exact message and reuses the same reader on a good file, so that state left over from a refusal
// would show. The last two tests cover the accepting side: a workbook with thousands of sheets,
// and an open or save stopped by its progress callback. The fixtures share one temporary folder,
// and the cancel test lists that folder to find leftovers.
QString folder() { return test::temporaryFolder(u"hostile-workbooks"_s); }

QString freshPath(const QString &name) { return test::freshTemporaryPath(u"hostile-workbooks"_s, name); }

// Replaces the whole file, so it can also rewrite a fixture in place. A failed ASSERT_TRUE returns
// only from this helper; the calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A plain two-sheet workbook: "Sheet1" with a few values, "Sheet2" empty.
QString writePlainWorkbook(const QString &name)
{
    WorkbookWriter writer;
    const int sheet = writer.addSheet(u"Sheet1"_s);
    writer.addSheet(u"Sheet2"_s);
    writer.writeText(sheet, {1, 1}, u"Qty"_s);
    // expectRefused reads this 4 back from its good workbook, so the cell and the value must
    // change in both places.
    writer.writeNumber(sheet, {2, 1}, 4);
    writer.writeNumber(sheet, {3, 2}, 5);
    const QString path = freshPath(name);
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(writer.save(path)) << writer.errorText().toStdString();
    return path;
}

// The part that holds the named sheet of a workbook WorkbookWriter made.
QString sheetPart(int number) { return u"xl/worksheets/sheet%1.xml"_s.arg(number); }

// A sheet part with the given rows inside its sheetData.
QByteArray sheetWithRows(const QByteArray &rows)
{
    // The rows go in unescaped and unchecked, which lets a case pass wrong numbers or a wrong
    // order that WorkbookWriter is not asked to produce.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + rows + "</sheetData></worksheet>";
}

// Checks the refusal and that the same reader still opens a good workbook.
void expectRefused(const QString &path, const QString &message, const char *what)
{
    // One reader serves both opens: the refused file first, then the good one.
    WorkbookTemplate book;
    EXPECT_FALSE(book.open(path)) << what;
    EXPECT_EQ(book.errorText().toStdString(), message.toStdString()) << what;
    // A refusal and a cancellation both make open return false; only cancelled() and the error
    // text tell them apart.
    EXPECT_FALSE(book.cancelled()) << what;
    EXPECT_TRUE(book.sheetNames().isEmpty()) << what << ": nothing of it is kept";
    // The good workbook has a name of its own, so the refused file stays as it was.
    ASSERT_TRUE(book.open(writePlainWorkbook(u"after.xlsx"_s))) << what << ": " << book.errorText().toStdString();
    EXPECT_EQ(book.cellNumber(u"Sheet1"_s, {2, 1}), 4.0) << what;
}

TEST(HostileWorkbookTest, APartIsNeverTakenAtTheSizeItsEntryDeclares)
{
    const QString tooLarge = u"A part of the workbook \"%1\" is larger than 16 MB, which is more than this "
                             u"program reads."_s;
    {
        // 3 KB on disk, a terabyte declared: nothing is allocated for it.
        const QString path = freshPath(u"terabyte.xlsx"_s);
        // The entry holds 3000 bytes but declares 2^40, or 1099511627776. The shift starts from a
        // quint64 because an int has no 40th bit.
        writeBytes(path, test::craftZip({{"xl/worksheets/sheet1.xml", QByteArray(3000, 'x'), quint64{1} << 40}}));
        expectRefused(path, tooLarge.arg(QDir::toNativeSeparators(path)), "a terabyte declared");
    }
    {
        // A small size declared, 17 MB inside: reading stops at the limit.
        const QString path = writePlainWorkbook(u"understated.xlsx"_s);
        // 17 * 1024 * 1024 is 17825792 spaces, one MB above the 16 MB limit of 16777216. Blanks
        // inside sheetData keep the XML well formed, so size is the only ground for refusal, and a
        // run of one character packs very small.
        const QByteArray big = sheetWithRows(QByteArray(17 * 1024 * 1024, ' '));
        ASSERT_TRUE(test::changePackage(path, {{sheetPart(2), big}}));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // Closed before writeBytes opens the same path again to truncate it.
        file.close();
        EXPECT_LT(bytes.size(), 200 * 1024) << "the fixture stays small on disk";
        // Must follow changePackage, which builds the package; only then is there an entry whose
        // declared size can be lowered to 4000 while its data stays at 17 MB.
        ASSERT_TRUE(test::declareUnpackedSize(bytes, sheetPart(2).toUtf8(), 4000));
        writeBytes(path, bytes);
        expectRefused(path, tooLarge.arg(QDir::toNativeSeparators(path)), "a small size declared");
    }
}

TEST(HostileWorkbookTest, PackagesBeyondTheLimitsAreRefused)
{
    {
        const QString path = writePlainWorkbook(u"many-parts.xlsx"_s);
        std::map<QString, QByteArray> extra;
        // As many extra parts as the limit allows in total. The workbook's own parts come on top,
        // so the sum is over the limit however many the writer makes.
        for (qint64 i = 0; i < InputLimits::MaxWorkbookParts; ++i)
            extra[u"customXml/item%1.xml"_s.arg(i)] = "<a/>";
        ASSERT_TRUE(test::changePackage(path, extra));
        expectRefused(path,
                      u"The workbook \"%1\" has more than 10000 parts, which is more than this program reads."_s.arg(
                          QDir::toNativeSeparators(path)),
                      "too many parts");
    }
    {
        const QString path = writePlainWorkbook(u"large-unpacked.xlsx"_s);
        std::map<QString, QByteArray> extra;
        // Five fillers of 15 MB make 75 MB, over the 64 MB total, while each stays below the 16 MB
        // allowed for one part. With four, 60 MB, the total would not be reached.
        for (int i = 0; i < 5; ++i)
            extra[u"xl/media/filler%1.bin"_s.arg(i)] = QByteArray(15 * 1024 * 1024, char('a' + i));
        ASSERT_TRUE(test::changePackage(path, extra));
        expectRefused(
            path,
            u"The workbook \"%1\" unpacked is larger than 64 MB, which is more than this program reads."_s.arg(
                QDir::toNativeSeparators(path)),
            "too large unpacked");
    }
    {
        // One row more than the limit over two sheets, every row empty, each
        // sheet within the part limit.
        const QString path = writePlainWorkbook(u"many-rows.xlsx"_s);
        QByteArray rows;
        rows.reserve(10 * 1024 * 1024);
        // With the limit at 1000000, each sheet gets rows 1 to 500001, so neither passes it alone
        // but both together hold 1000002. The numbers rise and stay below the last row a sheet can
        // have, so the order check has nothing to refuse. A row takes at most 17 bytes, about 8.5
        // MB a sheet, which fits the reserve and the part limit.
        for (qint64 row = 1; row <= InputLimits::MaxWorkbookCells / 2 + 1; ++row)
            rows += "<row r=\"" + QByteArray::number(row) + "\"/>";
        ASSERT_TRUE(
            test::changePackage(path, {{sheetPart(1), sheetWithRows(rows)}, {sheetPart(2), sheetWithRows(rows)}}));
        expectRefused(path,
                      u"The workbook \"%1\" has more than 1000000 rows and cells, which is more than this program "
                      u"reads."_s.arg(QDir::toNativeSeparators(path)),
                      "too many rows");
    }
}

TEST(HostileWorkbookTest, PartsNamedOutsideThePackageOrTwiceAreRefused)
{
    const QString outside = u"The workbook \"%1\" holds a part named \"%2\", which points outside the workbook."_s;
    // Parent steps at the start and in the middle, an absolute path, a backslash, a drive letter,
    // an empty segment and a dot segment all get the same message.
    for (const QString &name : {u"../evil.txt"_s, u"/etc/evil.txt"_s, u"xl/../../evil.txt"_s, u"xl\\evil.txt"_s,
                                u"C:evil.txt"_s, u"xl//evil.txt"_s, u"./evil.txt"_s}) {
        const QString path = writePlainWorkbook(u"outside.xlsx"_s);
        ASSERT_TRUE(test::changePackage(path, {{name, "evil"}}));
        // Proves that the helper stored the name as written. Had it been tidied on the way in, the
        // case would test a harmless name.
        ASSERT_TRUE(test::packagePartNames(path).contains(name));
        // The two-argument arg() fills both places in one pass, so a percent sign in the path is
        // not taken for a placeholder.
        expectRefused(path, outside.arg(QDir::toNativeSeparators(path), name), qPrintable(name));
    }
    const QString path = writePlainWorkbook(u"twice.xlsx"_s);
    // Differs from the writer's xl/styles.xml only in case: part names count as equal whatever
    // their case, and the message gives the spelling added here.
    ASSERT_TRUE(test::changePackage(path, {{u"XL/Styles.xml"_s, "<styleSheet/>"}}));
    expectRefused(path,
                  u"The workbook \"%1\" holds two parts named \"XL/Styles.xml\"."_s.arg(QDir::toNativeSeparators(path)),
                  "a part named twice");
}

TEST(HostileWorkbookTest, DamagedSheetsAndPartsAreRefusedAtOpen)
{
    // A case adds or replaces the parts in put and drops those in remove; message is the full
    // refusal.
    struct Case {
        const char *what;
        std::map<QString, QByteArray> put;
        QStringList remove;
        QString message; // %1: the path
    };
    const QByteArray relationsOfTwoSheets =
        test::packagePart(writePlainWorkbook(u"relations.xlsx"_s), u"xl/_rels/workbook.xml.rels"_s);
    // Without this match the replace below would change nothing, and the dangling case would open
    // a sound workbook.
    ASSERT_TRUE(relationsOfTwoSheets.contains("worksheets/sheet2.xml"));
    QByteArray danglingRelations = relationsOfTwoSheets;
    danglingRelations.replace("worksheets/sheet2.xml", "worksheets/nowhere.xml");
    const QString sheet2 = u"The workbook \"%1\" is damaged: its sheet \"Sheet2\" cannot be read."_s;
    const QString order = u"The workbook \"%1\" is damaged: the rows and cells of its sheet \"Sheet2\" are not "
                          u"numbered in order."_s;
    // Wherever a sheet is at fault it is Sheet2; Sheet1 stays readable, yet the workbook is
    // refused as a whole. Row 1048577 is one past 1048576, the last row of an xlsx sheet.
    const Case cases[] = {
        {"the sheet's part is missing", {}, {sheetPart(2)}, sheet2},
        {"the relationship points nowhere", {{u"xl/_rels/workbook.xml.rels"_s, danglingRelations}}, {}, sheet2},
        {"the sheet is not XML", {{sheetPart(2), "<worksheet><sheetData>"}}, {}, sheet2},
        {"the sheet's relationships are not XML",
         {{u"xl/worksheets/_rels/sheet2.xml.rels"_s, "<Relationships"}},
         {},
         sheet2},
        {"the styles are not XML",
         {{u"xl/styles.xml"_s, "<styleSheet"}},
         {},
         u"The workbook \"%1\" is damaged: its part \"xl/styles.xml\" cannot be read."_s},
        {"the workbook's relationships are not XML",
         {{u"xl/_rels/workbook.xml.rels"_s, "<Relationships"}},
         {},
         u"The workbook \"%1\" is damaged: its part \"xl/_rels/workbook.xml.rels\" cannot be read."_s},
        {"a row beyond the last row a sheet has",
         {{sheetPart(2), sheetWithRows("<row r=\"2\"/><row r=\"1048577\"/><row r=\"13\"/>")}},
         {},
         order},
        {"rows out of order", {{sheetPart(2), sheetWithRows("<row r=\"5\"/><row r=\"3\"/>")}}, {}, order},
        {"a row without its number", {{sheetPart(2), sheetWithRows("<row><c r=\"A1\"/></row>")}}, {}, order},
        {"a row number with a tail", {{sheetPart(2), sheetWithRows("<row r=\"4x\"/>")}}, {}, order},
        {"a cell in another row", {{sheetPart(2), sheetWithRows("<row r=\"4\"><c r=\"A5\"/></row>")}}, {}, order},
        {"cells out of order",
         {{sheetPart(2), sheetWithRows("<row r=\"4\"><c r=\"C4\"/><c r=\"B4\"/></row>")}},
         {},
         order},
    };
    // Each case starts from a newly written workbook, so changes do not add up.
    for (const Case &c : cases) {
        const QString path = writePlainWorkbook(u"damaged.xlsx"_s);
        ASSERT_TRUE(test::changePackage(path, c.put, c.remove)) << c.what;
        expectRefused(path, c.message.arg(QDir::toNativeSeparators(path)), c.what);
    }
}

TEST(HostileWorkbookTest, AWorkbookOfThousandsOfSheetsFindsEachByName)
{
    WorkbookWriter writer;
    // Ends up as the number addSheet gave for S3000, the one sheet that gets a value.
    int last = 0;
    for (int i = 1; i <= 3000; ++i)
        last = writer.addSheet(u"S%1"_s.arg(i));
    writer.writeNumber(last, {1, 1}, 3000);
    const QString path = freshPath(u"sheets.xlsx"_s);
    ASSERT_TRUE(writer.save(path)) << writer.errorText().toStdString();
    WorkbookTemplate book;
    ASSERT_TRUE(book.open(path)) << book.errorText().toStdString();
    EXPECT_EQ(book.sheetNames().size(), 3000);
    // Asked for in lower case: sheet names are found whatever their case.
    EXPECT_EQ(book.cellNumber(u"s3000"_s, {1, 1}), 3000.0);
    // The three edits change the list of names, and the checks below look sheets up again
    // afterwards. The renamed sheet keeps its first place and the copy goes to the end.
    ASSERT_TRUE(book.copySheet(u"S3000"_s, u"Copy"_s));
    ASSERT_TRUE(book.renameSheet(u"S1"_s, u"First"_s));
    ASSERT_TRUE(book.deleteSheet(u"S2"_s));
    EXPECT_EQ(book.cellNumber(u"Copy"_s, {1, 1}), 3000.0);
    EXPECT_FALSE(book.hasSheet(u"S1"_s));
    EXPECT_FALSE(book.hasSheet(u"S2"_s));
    EXPECT_EQ(book.sheetNames().first(), u"First"_s);
    EXPECT_EQ(book.sheetNames().last(), u"Copy"_s);
}

TEST(HostileWorkbookTest, ACancelledOpenOrSaveStopsAndLeavesNothing)
{
    const QString path = writePlainWorkbook(u"cancel.xlsx"_s);
    WorkbookTemplate book;
    QList<int> reported;
    // Returning false from the callback stops the open. Reports below 50 let it go on, so the
    // first one at 50 or more ends it.
    EXPECT_FALSE(book.open(path, [&reported](int percent) {
        reported << percent;
        return percent < 50;
    }));
    EXPECT_TRUE(book.cancelled());
    EXPECT_TRUE(book.errorText().isEmpty());
    EXPECT_TRUE(book.sheetNames().isEmpty());
    // An ASSERT, since last() must not be called on an empty list.
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_GE(reported.last(), 50);

    // The reports of the cancelled run would otherwise precede the new ones and spoil the sorted
    // check.
    reported.clear();
    ASSERT_TRUE(book.open(path, [&reported](int percent) {
        reported << percent;
        return true;
    }));
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.last(), 100);

    const QString target = freshPath(u"cancelled copy.xlsx"_s);
    // Listed before the save, so that a temporary file left under whatever name would make the two
    // lists differ.
    const QStringList before = QDir(folder()).entryList(QDir::Files);
    EXPECT_FALSE(book.save(target, [](int) { return false; }));
    EXPECT_TRUE(book.cancelled());
    EXPECT_TRUE(book.errorText().isEmpty());
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), before) << "no temporary beside the target";
    // The same book can still be saved after the cancellation, and success resets cancelled().
    ASSERT_TRUE(book.save(target));
    EXPECT_FALSE(book.cancelled());
}

} // namespace
