/*
 * Turns two parallel comma-separated texts into pairs matched by position, and back again. Merging
 * makes the full round trip: it parses both texts, changes or appends one pair and writes both
 * anew, so the two lists keep the same length.
 */
#include "model/SecondCircuitList.h"

#include "model/CurrentArithmetic.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace bvst {

SecondCircuitList SecondCircuitList::parse(const QString &ids, const QString &draws)
{
    SecondCircuitList list;
    // Splitting an empty string gives one empty item rather than none, so without this return an
    // empty list would become a pair for circuit 0.
    if (ids.isEmpty())
        return list;
    const QStringList idItems = ids.split(QLatin1Char(','));
    const QStringList drawItems = draws.split(QLatin1Char(','));
    for (qsizetype i = 0; i < idItems.size(); ++i) {
        // The ids decide how many pairs there are: "3,5" with "0.2" gives 3 with 0.2 and 5 with 0,
        // and surplus draws are dropped. An item that is not a number reads as 0.
        const double draw = i < drawItems.size() ? drawItems.at(i).trimmed().toDouble() : 0.0;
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

QString SecondCircuitList::formatDraw(double draw)
{
    DrawText buffer;
    const std::string_view text = formatDraw(draw, buffer);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string_view SecondCircuitList::formatDraw(double draw, DrawText &buffer)
{
    // Plain decimal notation (never "9e-04"), the fewest digits that read back
    // as the same single value; independent of any locale. The buffer holds
    // every finite value (the longest, 2^-1074, takes 327 characters); a value
    // that cannot be written is an error, never leftover bytes.
    if (!std::isfinite(draw))
        throw std::domain_error("A current that is not a finite number cannot be written.");
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), draw, std::chars_format::fixed);
    if (result.ec != std::errc())
        throw std::range_error("A current could not be written as text.");
    return {buffer.data(), static_cast<size_t>(result.ptr - buffer.data())};
}

void SecondCircuitList::merge(QString &ids, QString &draws, int circuitId, double draw)
{
    // With "3,5" and "0.2,0.3", adding 0.1 on circuit 5 gives "0.2,0.4" and leaves the ids alone;
    // adding it on circuit 7 gives "3,5,7" and "0.2,0.3,0.1".
    SecondCircuitList list = SecondCircuitList::parse(ids, draws);
    bool merged = false;
    for (SecondCircuitList::Pair &pair : list.pairs) {
        if (pair.circuitId == circuitId) {
            pair.draw = addCurrents(pair.draw, draw);
            merged = true;
            break;
        }
    }
    // The new draw is added to 0 rather than stored directly, so it goes through the same current
    // arithmetic as a sum.
    if (!merged)
        list.pairs.push_back({circuitId, addCurrents(0.0, draw)});
    ids = list.idText();
    draws = list.drawText();
}

} // namespace bvst
