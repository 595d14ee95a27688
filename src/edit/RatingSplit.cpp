/*
 * Holds the arithmetic and checks behind the edit grids: a split summed against the line quantity,
 * typed quantities, option ticks and the stored match setting. The option functions change the
 * rows they are given, and includedOptions later reads both the tick and the quantity.
 */
#include "edit/RatingSplit.h"

#include "platform/Settings.h"

namespace bvst {

RatingTotal ratingTotal(const std::vector<RatingRow> &rows, std::optional<qint64> lineQuantity)
{
    RatingTotal total;
    for (const RatingRow &row : rows)
        total.sum += row.quantity;
    total.label = QStringLiteral("Total");
    if (!lineQuantity)
        return total;
    total.difference = total.sum - *lineQuantity;
    // Rows of 6 and 3 against a line of 10 give -1, so the label reads "Total (Add 1)".
    if (total.difference > 0)
        total.label = QStringLiteral("Total (Sub %1)").arg(total.difference);
    else if (total.difference < 0)
        total.label = QStringLiteral("Total (Add %1)").arg(-total.difference);
    return total;
}

std::optional<qint32> wholeQuantity(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // isDigit also accepts digits of other scripts, so the bound keeps to ASCII; a sign fails here
    // before toInt could accept it.
    for (const QChar c : trimmed)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return std::nullopt;
    bool ok = false;
    const qint32 value = trimmed.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

void setOptionIncluded(OptionRow &row, bool included, bool matchQuantity, qint32 lineQuantity)
{
    row.included = included;
    // An option unticked and then ticked again without the match stays at 0, so includedOptions
    // leaves it out.
    if (!included)
        row.quantity = 0;
    else if (matchQuantity)
        row.quantity = lineQuantity;
}

void matchOptionQuantities(std::vector<OptionRow> &rows, qint32 lineQuantity)
{
    for (OptionRow &row : rows)
        if (row.included)
            row.quantity = lineQuantity;
}

QStringList includedOptions(const std::vector<OptionRow> &rows)
{
    QStringList numbers;
    for (const OptionRow &row : rows)
        if (row.included && row.quantity > 0)
            numbers << row.partNumber;
    return numbers;
}

bool readMatchSetting()
{
    const QString text = Settings::read(Settings::ProgramOptions, QStringLiteral("chkMatch"));
    return text == Settings::Missing || Settings::readInt(Settings::ProgramOptions, QStringLiteral("chkMatch"), 1) != 0;
}

void writeMatchSetting(bool match)
{
    Settings::write(Settings::ProgramOptions, QStringLiteral("chkMatch"),
                    match ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace bvst
