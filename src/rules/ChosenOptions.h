#pragma once

#include "catalogue/PartEntry.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bvst {

class Database;
struct PartLine;

// The options chosen for a part, as the rule checks take them: plain part
// numbers, whether they come from the part list's selection of catalogue
// entries or from the Edit dialog's `Optional` table.
class ChosenOptions {
public:
    // Every part number of the selection, the part's own included.
    static QStringList partNumbersOf(const QList<PartEntry> &partNodes);
    // The ticked options only: the selection without the part's own entry, in its order.
    static QStringList optionsOf(const QList<PartEntry> &partNodes, const QString &partNumber);
    // Every row of the `Optional` table whose `Included` is set, in table order.
    static QStringList includedRows(Database &db);
    // The options whose first row in the `Optional` table is included: a
    // later row of the same number does not change the answer.
    static QStringList includedOptions(Database &db);
    // The options configured with a part line: its accessory rows in order,
    // without the rows that keep its candela and watt-tap settings.
    static QStringList accessoriesOf(const PartLine &line);
};

} // namespace bvst
