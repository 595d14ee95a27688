#pragma once

#include "platform/WorkbookWriter.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace bvst::test {

// A small dealer work form of our own: the sheets "Page 1", "Page 2" and
// "Proposal", every cell to fill named workbook-wide. "Page 1" holds its
// names in C2 down (label in B), "Proposal" in C2:C4. "Page 2" has a header
// in row 2, a bordered table of `tableRows` empty rows from row 3, then a
// merged "Labor" row, the labour rate LABORATE in E below it and a formula
// pricing eight hours of labour beside it.
struct WorkFormShape {
    qint32 tableRows = 10;
    bool footer = true;       // without it the table runs free
    bool rateInTable = false; // LABORATE in C just below the table, nothing else below
    QStringList leaveOutSheets;
    QStringList leaveOutNames;
    QString misplacedName; // defined on another sheet than its own
};

inline QStringList workFormPage1Names()
{
    return {QStringLiteral("SALESREP"),   QStringLiteral("SRCODE"),     QStringLiteral("TOWN"),
            QStringLiteral("DLX_PH"),     QStringLiteral("DLX_FX"),     QStringLiteral("CUSTOMER"),
            QStringLiteral("STORENO"),    QStringLiteral("CONTACT"),    QStringLiteral("ADDRESS1"),
            QStringLiteral("ADDRESS2"),   QStringLiteral("ADDRESS3"),   QStringLiteral("CITY"),
            QStringLiteral("ST"),         QStringLiteral("ZIP"),        QStringLiteral("PHONE"),
            QStringLiteral("FAX"),        QStringLiteral("EMAIL"),      QStringLiteral("Bcustomer"),
            QStringLiteral("bCustAddr1"), QStringLiteral("bCustAddr2"), QStringLiteral("bCustAddr3"),
            QStringLiteral("bCustCity"),  QStringLiteral("bCustSt"),    QStringLiteral("bCustZip"),
            QStringLiteral("bCustPh"),    QStringLiteral("bCustFx")};
}

inline QStringList workFormProposalNames()
{
    return {QStringLiteral("DLX_ST"), QStringLiteral("DLX_SUITE"), QStringLiteral("DLX_CSZ")};
}

// Writes the form to `path`.
inline void writeWorkForm(const QString &path, const WorkFormShape &shape = {})
{
    WorkbookWriter book;
    const auto kept = [&shape](const QString &name) { return !shape.leaveOutSheets.contains(name); };
    auto defineName = [&](const QString &name, const QString &sheet, qint32 row, qint32 column) {
        if (shape.leaveOutNames.contains(name))
            return;
        const bool misplaced = name == shape.misplacedName;
        const QString other = sheet == QStringLiteral("Page 2") ? QStringLiteral("Page 1") : QStringLiteral("Page 2");
        const QString target = misplaced ? other : sheet;
        const qint32 targetRow = misplaced ? 60 : row;
        if (!kept(target))
            return;
        book.defineName(name, QStringLiteral("'%1'!$%2$%3").arg(target, columnLetters(column)).arg(targetRow));
    };
    const QStringList page1 = workFormPage1Names();
    if (kept(QStringLiteral("Page 1"))) {
        const int sheet = book.addSheet(QStringLiteral("Page 1"));
        book.writeText(sheet, {1, 2}, QStringLiteral("2275 Work Form"), CellStyle().bolded(14));
        for (int i = 0; i < page1.size(); ++i) {
            book.writeText(sheet, {2 + i, 2}, page1[i] + QLatin1Char(':'));
            book.writeBlank(sheet, {2 + i, 3}, CellStyle().boxed());
        }
    }
    if (kept(QStringLiteral("Page 2"))) {
        const int sheet = book.addSheet(QStringLiteral("Page 2"));
        book.writeText(sheet, {2, 2}, QStringLiteral("Qty"), CellStyle().bolded());
        book.writeText(sheet, {2, 3}, QStringLiteral("Part Number"), CellStyle().bolded());
        for (qint32 row = 3; row < 3 + shape.tableRows; ++row) {
            book.writeBlank(sheet, {row, 2}, CellStyle().boxed());
            book.writeBlank(sheet, {row, 3}, CellStyle().boxed());
        }
        const qint32 below = 3 + shape.tableRows;
        if (shape.footer && !shape.rateInTable) {
            book.merge(sheet, {{below, 1}, {below, 7}}, QStringLiteral("Labor"), CellStyle().bolded());
            book.writeText(sheet, {below + 1, 4}, QStringLiteral("Rate:"));
            book.writeFormula(sheet, {below + 1, 6}, QStringLiteral("LABORATE*8"), {}, 0);
        }
    }
    if (kept(QStringLiteral("Proposal"))) {
        const int sheet = book.addSheet(QStringLiteral("Proposal"));
        book.writeText(sheet, {1, 2}, QStringLiteral("Proposal"), CellStyle().bolded(14));
    }
    for (int i = 0; i < page1.size(); ++i)
        defineName(page1[i], QStringLiteral("Page 1"), 2 + i, 3);
    const QStringList proposal = workFormProposalNames();
    for (int i = 0; i < proposal.size(); ++i)
        defineName(proposal[i], QStringLiteral("Proposal"), 2 + i, 3);
    const qint32 below = 3 + shape.tableRows;
    if (shape.rateInTable)
        defineName(QStringLiteral("LABORATE"), QStringLiteral("Page 2"), below, 3);
    else if (shape.footer)
        defineName(QStringLiteral("LABORATE"), QStringLiteral("Page 2"), below + 1, 5);
    else
        defineName(QStringLiteral("LABORATE"), QStringLiteral("Page 2"), 1, 5);
    ASSERT_TRUE(book.save(path)) << book.errorText().toStdString();
}

} // namespace bvst::test
