#pragma once

// What every written battery workbook must hold, checked from the file:
// each formula's stored result equal to what a spreadsheet engine computes,
// numbers without binary tails, sheets that print legibly.

#include "SpreadsheetEngine.h"

#include "platform/WorkbookTemplate.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <QRegularExpression>

#include <cmath>
#include <map>

namespace bvst::test {

// Every cell of every sheet that holds a formula, with its stored value as
// text ("(none)" when it has none).
inline std::map<QString, QString> formulaResults(const WorkbookTemplate &book)
{
    std::map<QString, QString> results;
    for (const QString &sheet : book.sheetNames()) {
        for (pugi::xml_node row : book.sheetDocument(sheet)->child("worksheet").child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c"))
                if (c.child("f")) {
                    const auto ref = parseCellAddress(QString::fromUtf8(c.attribute("r").value()));
                    results[sheet + QLatin1Char('!') + cellAddress(*ref)] =
                        c.child("v") ? book.cellText(sheet, *ref) : QStringLiteral("(none)");
                }
    }
    return results;
}

// The stored results of the file equal those of its recalculation.
inline void expectStoredResultsEqualRecalculation(const QString &path)
{
    WorkbookTemplate written;
    ASSERT_TRUE(written.open(path)) << written.errorText().toStdString();
    const QString recalculatedPath = recalculateWorkbook(path);
    ASSERT_FALSE(recalculatedPath.isEmpty());
    WorkbookTemplate recalculated;
    ASSERT_TRUE(recalculated.open(recalculatedPath)) << recalculated.errorText().toStdString();
    const auto ours = formulaResults(written);
    const auto engine = formulaResults(recalculated);
    ASSERT_FALSE(ours.empty());
    for (const auto &[cell, value] : ours) {
        SCOPED_TRACE(cell.toStdString());
        ASSERT_NE(value, QStringLiteral("(none)"));
        ASSERT_TRUE(engine.count(cell));
        bool numeric = false;
        const double number = value.toDouble(&numeric);
        if (numeric)
            EXPECT_NEAR(number, engine.at(cell).toDouble(), 1e-12 * std::max(1.0, std::abs(number)));
        else
            EXPECT_EQ(value, engine.at(cell));
    }
}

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
