/*
 * Checks the text rules that data sheet downloads rest on, mostly by tables of inputs and expected
 * results. A web address is first reduced to a file name, the name is then judged safe or not, and
 * DataSheetCache turns a safe name into a path in its folder. The last two tests cover the
 * progress figures: the total length is read out of the first bytes of a PDF, and the bytes
 * received are turned into a percentage of it. Apart from the cache test, which writes and removes
 * one file, the cases share no state.
 */
#include "datasheet/DataSheetNames.h"
#include "datasheet/DataSheetCache.h"
#include "datasheet/DataSheetProgress.h"
#include "platform/WebDownload.h"

#include "DataSheetTestPrinters.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace bvst;

TEST(DataSheetNames, PdfExtensionIsAddedUnlessTheNameEndsInLowerCasePdf)
{
    // The ending is compared as the bare letters "pdf", without the dot and with letter case. So
    // "SD355pdf" stays as it is, while "SD355.PDF" gets a second extension, and an empty name
    // becomes just ".pdf".
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("SD355"), QStringLiteral("SD355.pdf")},
        {QStringLiteral("SD355.pdf"), QStringLiteral("SD355.pdf")},
        {QStringLiteral("SD355pdf"), QStringLiteral("SD355pdf")},
        {QStringLiteral("SD355.PDF"), QStringLiteral("SD355.PDF.pdf")},
        {QString(), QStringLiteral(".pdf")},
    };
    for (const auto &[given, expected] : cases)
        EXPECT_EQ(DataSheetNames::withPdfExtension(given), expected) << given.toStdString();
}

TEST(DataSheetNames, CdNamesAndFolders)
{
    EXPECT_EQ(DataSheetNames::cdPrintName(QStringLiteral("df_52007_a.pdf")), QStringLiteral("df-52007-a.pdf"));
    EXPECT_EQ(DataSheetNames::cdDataSheetFolder(QStringLiteral("/media/cdrom")),
              QStringLiteral("/media/cdrom/datasheets"));
    // A trailing slash on the mount point must not lead to a doubled one in the result.
    EXPECT_EQ(DataSheetNames::cdDataSheetFolder(QStringLiteral("/media/cdrom/")),
              QStringLiteral("/media/cdrom/datasheets"));
}

TEST(DataSheetNames, OnlyPlainFileNamesAreSafe)
{
    // Both kinds of slash are refused, whatever the platform's own separator, and so is a control
    // character such as the line break. "..pdf" is refused as well, although it names no parent
    // folder. Spaces and brackets are allowed.
    const QList<QPair<QString, bool>> cases = {
        {QStringLiteral("SD355.pdf"), true},
        {QStringLiteral("data sheet (rev 2).pdf"), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("..pdf"), false},
        {QStringLiteral("../settings.ini"), false},
        {QStringLiteral("sub/SD355.pdf"), false},
        {QStringLiteral("..\\..\\SD355.pdf"), false},
        {QStringLiteral("/etc/passwd"), false},
        {QStringLiteral("line\nbreak.pdf"), false},
    };
    for (const auto &[name, safe] : cases)
        EXPECT_EQ(DataSheetNames::isSafeFileName(name), safe) << name.toStdString();
}

TEST(DataSheetNames, FileNameOfAnAddressIsItsPathsLastPart)
{
    // The query and the fragment are dropped and percent escapes decoded, so "data%20sheet.pdf"
    // gives a name with a real space. Addresses that are not http or https, or whose path ends in
    // a slash, give an empty name.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("https://example.invalid/docs/SD355.pdf"), QStringLiteral("SD355.pdf")},
        {QStringLiteral("http://example.invalid/docs/SD355.pdf?rev=2#page=1"), QStringLiteral("SD355.pdf")},
        {QStringLiteral("http://example.invalid/docs/data%20sheet.pdf"), QStringLiteral("data sheet.pdf")},
        {QStringLiteral("http://example.invalid/docs/"), QString()},
        {QStringLiteral("http://example.invalid"), QString()},
        {QStringLiteral("ftp://example.invalid/SD355.pdf"), QString()},
        {QStringLiteral("file:///etc/SD355.pdf"), QString()},
        {QStringLiteral("SD355.pdf"), QString()},
        {QString(), QString()},
    };
    for (const auto &[address, name] : cases)
        EXPECT_EQ(DataSheetNames::fileNameOfAddress(address), name) << address.toStdString();
    EXPECT_EQ(DataSheetNames::shownNameOfAddress(QStringLiteral("http://example.invalid/a/SD355.pdf")),
              QStringLiteral("SD355.pdf"));
    // fileNameOfAddress gives nothing for this bare name, but a message still needs something to
    // show, so the text comes back unchanged.
    EXPECT_EQ(DataSheetNames::shownNameOfAddress(QStringLiteral("SD355.pdf")), QStringLiteral("SD355.pdf"));
}

TEST(DataSheetCache, PathsStayInsideTheCacheFolder)
{
    const DataSheetCache cache;
    EXPECT_TRUE(cache.folder().endsWith(QStringLiteral("/BVST/Documents")));
    EXPECT_EQ(cache.pathFor(QStringLiteral("SD355.pdf")), cache.folder() + QStringLiteral("/SD355.pdf"));
    // An unsafe name gives an empty path, so callers must check for that before they open the
    // result.
    for (const QString &bad : {QStringLiteral("../SD355.pdf"), QStringLiteral("a/b.pdf"), QStringLiteral("..")})
        EXPECT_TRUE(cache.pathFor(bad).isEmpty()) << bad.toStdString();

    // This holds only while no earlier run has left the file behind, which is why the test removes
    // it at the end.
    EXPECT_FALSE(cache.contains(QStringLiteral("SD355.pdf")));
    ASSERT_TRUE(cache.ensureExists());
    QFile file(cache.pathFor(QStringLiteral("SD355.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(cache.contains(QStringLiteral("SD355.pdf")));
    // This name leads back to the very file just created, so a plain test for existence would find
    // it. The name rule has to refuse it first.
    EXPECT_FALSE(cache.contains(QStringLiteral("../Documents/SD355.pdf")));
    file.remove();
}

TEST(DataSheetProgress, LengthAnnouncedByALinearizedPdf)
{
    // The value runs from the mark to the next space or slash. With two spaces after "/L" it is
    // therefore empty and the result is 0, the answer for an unknown length.
    const QList<QPair<QByteArray, qint64>> cases = {
        {"%PDF-1.4\n<</Linearized 1 /L 200000 /O 12>>", 200000},
        {"%PDF-1.4\n<</Linearized 1/L 200000/O 12>>", 200000}, // value ends at the next "/"
        {"%PDF-1.4\n<</Linearized 1 /l 4711 /O 12>>", 4711},   // letter case ignored
        {"%PDF-1.4\n<</Length 80/Linearized 1/L 512 >>", 512}, // other "/L" names passed by
        {"%PDF-1.4\n<</Linearized 1>>", 0},                    // no length entry
        {"%PDF-1.4\n/L  512 ", 0},                             // empty value
        {"%PDF-1.4\n/L 12x4 ", 0},                             // not a number
        {"", 0},
    };
    for (const auto &[data, length] : cases)
        EXPECT_EQ(DataSheetProgress::announcedPdfLength(data), length) << data.constData();
    // Only nine "/L" marks are tried.
    EXPECT_EQ(DataSheetProgress::announcedPdfLength(QByteArray("/La").repeated(9) + "/L 99 "), 0);
    // Eight false marks leave the ninth try for the real entry, so 99 is still found.
    EXPECT_EQ(DataSheetProgress::announcedPdfLength(QByteArray("/La").repeated(8) + "/L 99 "), 99);
}

TEST(DataSheetProgress, PercentOfTheAnnouncedLength)
{
    // 8162 * 100 / 200000 is 4.08, cut to 4. More bytes than announced stay at 100, and an unknown
    // length of 0 also gives 100 instead of a division by zero.
    EXPECT_EQ(downloadPercent(8162, 200000), 4);
    EXPECT_EQ(downloadPercent(200000, 200000), 100);
    EXPECT_EQ(downloadPercent(250000, 200000), 100);
    EXPECT_EQ(downloadPercent(8162, 0), 100);
    EXPECT_EQ(downloadPercent(0, 200000), 0);
}
