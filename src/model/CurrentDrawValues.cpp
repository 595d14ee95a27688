/*
 * Builds the five load values from a database row and calculates with them value by value, each
 * operation returning a new object and leaving its operands as they were. Products, sums and
 * differences go through the shared current arithmetic.
 */
#include "model/CurrentDrawValues.h"

#include "model/CurrentArithmetic.h"

namespace bvst {

CurrentDrawValues CurrentDrawValues::fromRow(const QVariantMap &row)
{
    return {row.value(QStringLiteral("C1")).toDouble(), row.value(QStringLiteral("C2")).toDouble(),
            row.value(QStringLiteral("C3")).toDouble(), row.value(QStringLiteral("C4")).toDouble(),
            row.value(QStringLiteral("Speaker")).toDouble()};
}

CurrentDrawValues CurrentDrawValues::times(qint64 quantity) const
{
    return {multiplyCurrent(c1, quantity), multiplyCurrent(c2, quantity), multiplyCurrent(c3, quantity),
            multiplyCurrent(c4, quantity), multiplyCurrent(speaker, quantity)};
}

// Changing the sign of a double neither rounds nor overflows, so plain negation is enough here.
CurrentDrawValues CurrentDrawValues::negated() const { return {-c1, -c2, -c3, -c4, -speaker}; }

CurrentDrawValues CurrentDrawValues::plus(const CurrentDrawValues &other) const
{
    return {addCurrents(c1, other.c1), addCurrents(c2, other.c2), addCurrents(c3, other.c3), addCurrents(c4, other.c4),
            addCurrents(speaker, other.speaker)};
}

CurrentDrawValues CurrentDrawValues::minus(const CurrentDrawValues &other) const
{
    return {subtractCurrents(c1, other.c1), subtractCurrents(c2, other.c2), subtractCurrents(c3, other.c3),
            subtractCurrents(c4, other.c4), subtractCurrents(speaker, other.speaker)};
}

} // namespace bvst
