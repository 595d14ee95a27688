#include "model/ownership/PowerSourceOrigin.h"

#include "platform/Database.h"

namespace bvst::PowerSourceOrigin {

int partLineOf(Database &db, int powerSourceId)
{
    const QString model =
        db.scalar(QStringLiteral("SELECT PowerSource FROM PowerSource WHERE PowerSourceID = ?"), {powerSourceId})
            .toString();
    if (model.isEmpty())
        return 0;
    // Its position among the power sources of the same model (0-based).
    const qint64 position = db.scalar(QStringLiteral("SELECT COUNT(*) FROM PowerSource WHERE PowerSource = ? "
                                                     "AND PowerSourceID < ?"),
                                      {model, powerSourceId})
                                .toLongLong();
    qint64 covered = 0;
    for (const Row &line : db.rows(QStringLiteral("SELECT PartID, Quantity FROM Parts WHERE PartNumber = ? "
                                                  "ORDER BY PartID"),
                                   {model})) {
        covered += line.value(QStringLiteral("Quantity")).toLongLong();
        if (position < covered)
            return line.value(QStringLiteral("PartID")).toInt();
    }
    return 0;
}

} // namespace bvst::PowerSourceOrigin
