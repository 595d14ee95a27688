#include "grid/GridTableColumns.h"

namespace bvst::GridTableColumns {

QStringList of(GridBandLevel level)
{
    switch (level) {
    case GridBandLevel::PowerSource:
        return {QStringLiteral("PowerSourceID"), QStringLiteral("PowerSource"), QStringLiteral("Max"),
                QStringLiteral("Used"), ProgressBar, Delete};
    case GridBandLevel::Circuit:
        return {QStringLiteral("PowerSourceID"), QStringLiteral("CircuitID"), QStringLiteral("Circuit"),
                QStringLiteral("Max"), QStringLiteral("Used"), ProgressBar, QStringLiteral("LinkedCircuitID"),
                QStringLiteral("Locked"), QStringLiteral("ModuleAdd"), Delete};
    case GridBandLevel::Part:
        return {QStringLiteral("CircuitID"), QStringLiteral("PartID"), QStringLiteral("Quantity"),
                QStringLiteral("PartNumber"), QStringLiteral("PartDescription"), QStringLiteral("VType"),
                QStringLiteral("CircuitDraw"), QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"),
                QStringLiteral("C4"), QStringLiteral("Speaker"), QStringLiteral("Device"), QStringLiteral("Module"),
                QStringLiteral("SecondCircuitID"), QStringLiteral("SecondCircuitDraw"), QStringLiteral("RelationID"),
                Edit, Delete};
    case GridBandLevel::Accessory:
        return {QStringLiteral("PartID"), QStringLiteral("Quantity"), QStringLiteral("Accessory"),
                QStringLiteral("AccessoryDescription"), QStringLiteral("C1"), QStringLiteral("C2"),
                QStringLiteral("C3"), QStringLiteral("C4"), QStringLiteral("Speaker"),
                QStringLiteral("SecondCircuitID"), QStringLiteral("SecondCircuitDraw")};
    }
    return {};
}

QString tableName(GridBandLevel level)
{
    switch (level) {
    case GridBandLevel::PowerSource:
        return QStringLiteral("PowerSource");
    case GridBandLevel::Circuit:
        return QStringLiteral("Circuit");
    case GridBandLevel::Part:
        return QStringLiteral("Parts");
    case GridBandLevel::Accessory:
        return QStringLiteral("Accessory");
    }
    return {};
}

} // namespace bvst::GridTableColumns
