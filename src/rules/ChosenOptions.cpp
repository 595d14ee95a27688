#include "rules/ChosenOptions.h"

#include "model/ConfigurationTree.h"
#include "platform/Database.h"

namespace bvst {

namespace {

std::vector<Row> optionalRows(Database &db)
{
    return db.rows(QStringLiteral("SELECT PartNumber, Included FROM Optional ORDER BY rowid"));
}

bool included(const Row &row) { return row.value(QStringLiteral("Included")).toBool(); }
QString partNumberOf(const Row &row) { return row.value(QStringLiteral("PartNumber")).toString(); }

} // namespace

QStringList ChosenOptions::partNumbersOf(const QList<PartEntry> &partNodes)
{
    QStringList numbers;
    for (const PartEntry &node : partNodes)
        numbers.append(node.partNumber());
    return numbers;
}

QStringList ChosenOptions::optionsOf(const QList<PartEntry> &partNodes, const QString &partNumber)
{
    QStringList numbers;
    for (const PartEntry &node : partNodes)
        if (node.partNumber() != partNumber)
            numbers.append(node.partNumber());
    return numbers;
}

QStringList ChosenOptions::includedRows(Database &db)
{
    QStringList numbers;
    for (const Row &row : optionalRows(db))
        if (included(row))
            numbers.append(partNumberOf(row));
    return numbers;
}

QStringList ChosenOptions::includedOptions(Database &db)
{
    QStringList seen;
    QStringList numbers;
    for (const Row &row : optionalRows(db)) {
        const QString partNumber = partNumberOf(row);
        if (seen.contains(partNumber))
            continue;
        seen.append(partNumber);
        if (included(row))
            numbers.append(partNumber);
    }
    return numbers;
}

QStringList ChosenOptions::accessoriesOf(const PartLine &line)
{
    QStringList numbers;
    for (const AccessoryLine &accessory : line.accessories)
        if (!accessory.isSetting())
            numbers.append(accessory.accessory);
    return numbers;
}

} // namespace bvst
