#pragma once

#include "model/CurrentDrawValues.h"
#include "model/SharedRows.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace bvst {

class Database;
struct TreeRowIndex;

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
    qint64 rowId = 0; // the table row's rowid

    bool isSetting() const { return accessory.startsWith(QLatin1Char('@')); }
    // The value of an `Accessory` table column (AccessoryColumn) as the row holds it.
    QVariant value(int column) const;
    bool operator==(const AccessoryLine &) const = default;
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
    SharedRows<AccessoryLine> accessories; // in table order
    qint64 rowId = 0;

    // The value of a `Parts` table column (PartsColumn) as the row holds it.
    QVariant value(int column) const;
    bool operator==(const PartLine &) const = default;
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
    SharedRows<PartLine> parts; // by PartID
    qint64 rowId = 0;

    bool isSpeakerCircuit() const;
    // The value of a `Circuit` table column (CircuitColumn) as the row holds it.
    QVariant value(int column) const;
    bool operator==(const CircuitNode &) const = default;
};

struct PowerSourceNode {
    int powerSourceId = 0;
    QString name;
    double max = 0.0;
    double used = 0.0;
    double progressBar = 0.0;
    bool deleteTick = false;
    SharedRows<CircuitNode> circuits; // by CircuitID
    qint64 rowId = 0;

    // The value of a `PowerSource` table column (PowerSourceColumn) as the row holds it.
    QVariant value(int column) const;
    bool operator==(const PowerSourceNode &) const = default;
};

// The configuration as the grid, the exports and the battery workbook walk
// it (the nodes' fields are the columns of the working tables, whose
// positions WorkingDatabaseSchema.h names; `value` gives them by position,
// single-precision columns as float, flags as bool): power sources > circuits > part lines > accessory lines. A
// snapshot of the tables, built from four ordered queries; rows whose parent is missing are not part of it, as in a
// parent-child view. Rows with equal ids keep their table order. Snapshots share the lists of rows they have in
// common (SharedRows): a copy costs little, and a snapshot patched from the rows that changed shares every list
// the change did not touch with the one before.
class ConfigurationTree {
public:
    // Reads every row. With an index, also notes where each row sits.
    static ConfigurationTree load(Database &db, TreeRowIndex *index = nullptr);
    // One part line with its accessory rows as the tables hold it now; none
    // when no line has the id.
    static std::optional<PartLine> loadPart(Database &db, int partId);

    const SharedRows<PowerSourceNode> &powerSources() const { return powerSources_; }
    bool empty() const { return powerSources_.empty(); }

    const PowerSourceNode *findPowerSource(int powerSourceId) const;
    const CircuitNode *findCircuit(int circuitId) const;
    const PartLine *findPart(int partId) const;

    int circuitCount() const;
    int partCount() const;

    bool operator==(const ConfigurationTree &) const = default;

private:
    friend class TreePatch;

    SharedRows<PowerSourceNode> powerSources_;
};

} // namespace bvst
