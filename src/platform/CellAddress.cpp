/*
 * Converts between cell numbers and spreadsheet addresses. Column letters count in base 26 without
 * a zero, A as 1 to Z as 26; columnLetters writes them and parseCellAddress reads them back.
 * parseCellRange reads both corners through parseCellAddress, so the same limits hold there.
 */
#include "platform/CellAddress.h"

namespace bvst {

QString columnLetters(qint32 column)
{
    QString letters;
    while (column > 0) {
        // Taking one off first makes Z a digit of its own: 28 gives 27 % 26 = 1, "B", then 27 / 26
        // = 1, "A", so "AB".
        const int digit = (column - 1) % 26;
        letters.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

QString cellAddress(const CellRef &cell)
{
    if (!cell.isValid())
        return {};
    return columnLetters(cell.column) + QString::number(cell.row);
}

std::optional<CellRef> parseCellAddress(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    qint64 column = 0;
    const qsizetype lettersStart = i;
    while (i < text.size() && text[i].toUpper() >= u'A' && text[i].toUpper() <= u'Z') {
        column = column * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        // Checked at each letter, so a long run of letters stops before it can overflow. "XFD"
        // gives 16384, the last column allowed.
        if (column > MaxSheetColumn)
            return std::nullopt;
        ++i;
    }
    if (i == lettersStart)
        return std::nullopt;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype digitsStart = i;
    qint64 row = 0;
    while (i < text.size() && text[i].isDigit()) {
        row = row * 10 + text[i].digitValue();
        if (row > MaxSheetRow)
            return std::nullopt;
        ++i;
    }
    // Text left over after the digits also fails, as does row 0.
    if (i == digitsStart || i != text.size() || row == 0)
        return std::nullopt;
    return CellRef{static_cast<qint32>(row), static_cast<qint32>(column)};
}

std::optional<CellRange> parseCellRange(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) {
        const auto cell = parseCellAddress(text);
        if (!cell)
            return std::nullopt;
        return CellRange{*cell, *cell};
    }
    const auto first = parseCellAddress(text.left(colon));
    const auto last = parseCellAddress(text.mid(colon + 1));
    if (!first || !last)
        return std::nullopt;
    // Corners may come in either order: "C9:A2" becomes A2 to C9.
    return CellRange{{qMin(first->row, last->row), qMin(first->column, last->column)},
                     {qMax(first->row, last->row), qMax(first->column, last->column)}};
}

} // namespace bvst
