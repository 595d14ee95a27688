#include "model/SecondCircuitList.h"

#include <QStringList>

#include <charconv>

namespace bvst {

SecondCircuitList SecondCircuitList::parse(const QString &ids, const QString &draws)
{
    SecondCircuitList list;
    if (ids.isEmpty())
        return list;
    const QStringList idItems = ids.split(QLatin1Char(','));
    const QStringList drawItems = draws.split(QLatin1Char(','));
    for (qsizetype i = 0; i < idItems.size(); ++i) {
        const float draw = i < drawItems.size() ? drawItems.at(i).trimmed().toFloat() : 0.0f;
        list.pairs.push_back({idItems.at(i).trimmed().toInt(), draw});
    }
    return list;
}

QString SecondCircuitList::idText() const
{
    QStringList items;
    for (const Pair &pair : pairs)
        items << QString::number(pair.circuitId);
    return items.join(QLatin1Char(','));
}

QString SecondCircuitList::drawText() const
{
    QStringList items;
    for (const Pair &pair : pairs)
        items << formatDraw(pair.draw);
    return items.join(QLatin1Char(','));
}

QString SecondCircuitList::formatDraw(float draw)
{
    // Plain decimal notation (never "9e-04"), the fewest digits that read back
    // as the same single value; independent of any locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, draw, std::chars_format::fixed);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

} // namespace bvst
