#include "model/ownership/PowerSourceOrigin.h"

#include "platform/Database.h"

namespace bvst::PowerSourceOrigin {

int partLineOf(Database &db, int powerSourceId)
{
    // The first line whose running sum of quantities passes the power
    // source's place among those of its model.
    return db
        .scalar(QStringLiteral("WITH Model AS (SELECT PowerSource FROM PowerSource WHERE PowerSourceID = ? "
                               "AND PowerSource <> ''), Covered AS (SELECT PartID, SUM(Quantity) OVER (ORDER BY "
                               "PartID) AS Units FROM Parts WHERE PartNumber IN (SELECT PowerSource FROM Model)) "
                               "SELECT IFNULL((SELECT PartID FROM Covered WHERE Units > (SELECT COUNT(*) FROM "
                               "PowerSource WHERE PowerSource IN (SELECT PowerSource FROM Model) AND PowerSourceID "
                               "< ?) ORDER BY PartID LIMIT 1), 0)"),
                {powerSourceId, powerSourceId})
        .toInt();
}

} // namespace bvst::PowerSourceOrigin
