#pragma once

#include "model/CurrentDrawValues.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace bvst {

class Database;

// One accessory row of a part line (or a candela / watt-tap setting row,
// whose Accessory begins with "@").
struct AccessoryLine {
    int partId = 0;
    qint32 quantity = 0;
    QString accessory;
    QString description;
    CurrentDrawValues draw; // line totals
    QString secondCircuitId;
    QString secondCircuitDraw;

    bool isSetting() const { return accessory.startsWith(QLatin1Char('@')); }
    // The value of an `Accessory` table column (AccessoryColumn) as the row holds it.
    QVariant value(int column) const;
};

struct PartLine {
    int circuitId = 0;
    int partId = 0;
    qint32 quantity = 0;
    QString partNumber;
    QString description;
    QString vType;
    double circuitDraw = 0.0;
    CurrentDrawValues draw; // line totals
    double device = 0.0;
    double module = 0.0;
    QString secondCircuitId;
    QString secondCircuitDraw;
    int relationId = 0;
    std::vector<AccessoryLine> accessories; // in table order

    // The value of a `Parts` table column (PartsColumn) as the row holds it.
    QVariant value(int column) const;
};

struct CircuitNode {
    int powerSourceId = 0;
    int circuitId = 0;
    QString name;
    double max = 0.0;
    double used = 0.0;
    double progressBar = 0.0;
    int linkedCircuitId = 0;
    bool locked = false;
    QString moduleAdd;
    bool deleteTick = false;
    std::vector<PartLine> parts; // by PartID

    bool isSpeakerCircuit() const;
    // The value of a `Circuit` table column (CircuitColumn) as the row holds it.
    QVariant value(int column) const;
};

struct PowerSourceNode {
    int powerSourceId = 0;
    QString name;
    double max = 0.0;
    double used = 0.0;
    double progressBar = 0.0;
    bool deleteTick = false;
    std::vector<CircuitNode> circuits; // by CircuitID

    // The value of a `PowerSource` table column (PowerSourceColumn) as the row holds it.
    QVariant value(int column) const;
};

// The configuration as the grid, the exports and the battery workbook walk
// it (the nodes' fields are the columns of the working tables, whose
// positions WorkingDatabaseSchema.h names; `value` gives them by position,
// single-precision columns as float, flags as bool): power sources > circuits > part lines > accessory lines. A
// snapshot of the tables, built from four ordered queries; rows whose parent is missing are not part of it, as in a
// parent-child view.
class ConfigurationTree {
public:
    static ConfigurationTree load(Database &db);
    // One part line with its accessory rows as the tables hold it now; none
    // when no line has the id.
    static std::optional<PartLine> loadPart(Database &db, int partId);

    const std::vector<PowerSourceNode> &powerSources() const { return powerSources_; }
    bool empty() const { return powerSources_.empty(); }

    const PowerSourceNode *findPowerSource(int powerSourceId) const;
    const CircuitNode *findCircuit(int circuitId) const;
    const PartLine *findPart(int partId) const;

    int circuitCount() const;
    int partCount() const;

private:
    std::vector<PowerSourceNode> powerSources_;
};

} // namespace bvst
