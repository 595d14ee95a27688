#pragma once

// What every written battery workbook must hold, checked from the file
// (besides its stored formula results, SpreadsheetEngine.h): numbers without
// binary tails, sheets that print legibly.

#include "SpreadsheetEngine.h"

#include "platform/WorkbookTemplate.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QRegularExpression>

namespace bvst::test {

// Every number the file stores has at most 15 significant digits, so no
// reader shows a binary tail such as 91.40000000000001.
inline void expectNoFloatTails(const WorkbookTemplate &book)
{
    static const QRegularExpression leadingZeros(QStringLiteral("^[-0.]+"));
    for (const QString &sheet : book.sheetNames()) {
        for (pugi::xml_node row : book.sheetDocument(sheet)->child("worksheet").child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c")) {
                const QString type = QString::fromUtf8(c.attribute("t").value());
                if (!c.child("v") || (!type.isEmpty() && type != QLatin1String("n")))
                    continue;
                QString digits = QString::fromUtf8(c.child("v").text().get());
                digits = digits.section(QLatin1Char('E'), 0, 0).section(QLatin1Char('e'), 0, 0);
                digits.remove(leadingZeros).remove(QLatin1Char('.'));
                EXPECT_LE(digits.size(), 15)
                    << sheet.toStdString() << "!" << c.attribute("r").value() << " = " << c.child("v").text().get();
            }
    }
}

// Each sheet prints landscape, one page wide, with its heading rows on every page.
inline void expectPrintsLegibly(const WorkbookTemplate &book)
{
    const QString workbook = QString::fromUtf8(book.part(QStringLiteral("xl/workbook.xml")));
    for (const QString &sheet : book.sheetNames()) {
        SCOPED_TRACE(sheet.toStdString());
        const pugi::xml_node worksheet = book.sheetDocument(sheet)->child("worksheet");
        EXPECT_STREQ(worksheet.child("pageSetup").attribute("orientation").value(), "landscape");
        EXPECT_STREQ(worksheet.child("pageSetup").attribute("fitToWidth").value(), "1");
        EXPECT_STREQ(worksheet.child("pageSetup").attribute("fitToHeight").value(), "0");
        EXPECT_STREQ(worksheet.child("sheetPr").child("pageSetUpPr").attribute("fitToPage").value(), "1");
        QString quoted = sheet;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        EXPECT_TRUE(workbook.contains(QStringLiteral("'%1'!$1:$6</definedName>").arg(quoted)));
    }
    EXPECT_EQ(workbook.count(QStringLiteral("name=\"_xlnm.Print_Titles\"")), book.sheetNames().size());
}

// The rows of the sheet that are hidden.
inline QList<qint32> hiddenRows(const WorkbookTemplate &book, const QString &sheet)
{
    QList<qint32> rows;
    for (pugi::xml_node row : book.sheetDocument(sheet)->child("worksheet").child("sheetData").children("row"))
        if (row.attribute("hidden").as_bool())
            rows << row.attribute("r").as_int();
    return rows;
}

} // namespace bvst::test
