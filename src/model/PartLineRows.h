#pragma once

#include "model/CurrentDrawValues.h"
#include "platform/Database.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace bvst {

class Project;

// The stored rows of part lines and of their accessory rows (options and
// rating rows), written by an add and read and rewritten in place by an edit.
// An accessory row is named by its "RowKey" (the table's rowid), which the
// reads add to each row: a line may hold two rows of one name while an edit
// merges lines.
class PartLineRows {
public:
    explicit PartLineRows(Project &project);

    // What a part line holds after an edit.
    struct LineValues {
        qint64 quantity = 0;
        CurrentDrawValues values;
        double circuitDraw = 0.0;
        double devices = 0.0;
        double modules = 0.0;
        QString secondCircuitIds;
        QString secondCircuitDraws;
    };
    // What an accessory row holds after an edit.
    struct AccessoryValues {
        qint64 quantity = 0;
        CurrentDrawValues values;
        QString secondCircuitIds = QStringLiteral(""); // none: the table's empty text
        QString secondCircuitDraws = QStringLiteral("");
    };

    // The largest PartID plus 1, or 1 when there is no part line.
    qint32 nextPartId();

    // Every column of the line; empty when no line has the id.
    Row line(int partId);
    // The circuit's first line of the part number with its "RowKey"; empty when none.
    Row firstLineOf(int circuitId, const QString &partNumber);
    // The first other line of the part number on the circuit; empty when none.
    Row otherLineOf(int circuitId, const QString &partNumber, int exceptPartId);
    // The line's accessory rows in row order, each with its "RowKey".
    std::vector<Row> accessories(int partId);
    // The line's first accessory row of that name with its "RowKey"; empty when none.
    Row accessory(int partId, const QString &name);

    // The line on a circuit with what it now holds.
    void rewriteLine(int partId, int circuitId, const LineValues &line);
    // The line's units, values and circuit draw, on a circuit; its addresses
    // and second-circuit lists stay as they are.
    void rewriteLineLoad(int partId, int circuitId, qint64 quantity, const CurrentDrawValues &values,
                         double circuitDraw);
    // The line of that "RowKey" with what it now holds; it stays on its circuit.
    void rewriteLineAt(const QVariant &rowKey, const LineValues &line);
    // A new line of the part on a circuit, with no partner line yet.
    void insertLine(int circuitId, qint32 partId, const QString &partNumber, const QString &description,
                    const QString &vType, const LineValues &line);
    // The line's partner line: the other half of a part on two circuits.
    void setPartner(qint32 partId, qint32 partnerId);
    // A new line of the part on a circuit, beside its partner line, with no
    // units or values yet (a half of a speaker-strobe that units join). Gives its id.
    int insertEmptyLine(int circuitId, const QString &partNumber, const QVariant &description, const QVariant &vType,
                        int partnerId);
    // The line's own row only: its accessory rows are the caller's.
    void deleteLine(int partId);
    // Every accessory row of the line.
    void deleteAccessories(int partId);

    void insertAccessory(int partId, const QString &name, const QString &description, const AccessoryValues &row);
    void rewriteAccessory(const QVariant &rowKey, const AccessoryValues &row);
    // An accessory row's units and values; its second-circuit lists stay as they are.
    void rewriteAccessoryLoad(const QVariant &rowKey, qint64 quantity, const CurrentDrawValues &values);
    void deleteAccessory(const QVariant &rowKey);

private:
    Database &db_;
};

} // namespace bvst
