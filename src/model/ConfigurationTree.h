#pragma once

#include "model/CurrentDrawValues.h"

#include <QString>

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
    CurrentDrawValues draw;          // line totals
    QString secondCircuitId;
    QString secondCircuitDraw;

    bool isSetting() const { return accessory.startsWith(QLatin1Char('@')); }
};

struct PartLine {
    int circuitId = 0;
    int partId = 0;
    qint32 quantity = 0;
    QString partNumber;
    QString description;
    QString vType;
    float circuitDraw = 0.0f;
    CurrentDrawValues draw;          // line totals
    float device = 0.0f;
    float module = 0.0f;
    QString secondCircuitId;
    QString secondCircuitDraw;
    int relationId = 0;
    std::vector<AccessoryLine> accessories;   // in table order
};

struct CircuitNode {
    int powerSourceId = 0;
    int circuitId = 0;
    QString name;
    float max = 0.0f;
    float used = 0.0f;
    float progressBar = 0.0f;
    int linkedCircuitId = 0;
    bool locked = false;
    QString moduleAdd;
    bool deleteTick = false;
    std::vector<PartLine> parts;     // by PartID

    bool isSpeakerCircuit() const;
};

struct PowerSourceNode {
    int powerSourceId = 0;
    QString name;
    float max = 0.0f;
    float used = 0.0f;
    float progressBar = 0.0f;
    bool deleteTick = false;
    std::vector<CircuitNode> circuits;   // by CircuitID
};

// The configuration as the grid, the exports and the battery workbook walk
// it: power sources > circuits > part lines > accessory lines. A snapshot of
// the tables, built from four ordered queries; rows whose parent is missing
// are not part of it, as in a parent-child view.
class ConfigurationTree {
public:
    static ConfigurationTree load(Database &db);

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
