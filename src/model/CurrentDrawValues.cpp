#include "model/CurrentDrawValues.h"

#include "model/CurrentArithmetic.h"

namespace bvst {

CurrentDrawValues CurrentDrawValues::times(qint64 quantity) const
{
    return {multiplyCurrent(c1, quantity), multiplyCurrent(c2, quantity), multiplyCurrent(c3, quantity),
            multiplyCurrent(c4, quantity), multiplyCurrent(speaker, quantity)};
}

CurrentDrawValues CurrentDrawValues::negated() const { return {-c1, -c2, -c3, -c4, -speaker}; }

} // namespace bvst
