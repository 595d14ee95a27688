/*
 * Reduces catalogue selections, the `Optional` table and a line's accessories to plain lists of
 * part numbers. The two table readers go through the same rows but treat repeats differently:
 * includedRows keeps each included row, while includedOptions lets a number's first row decide.
 */
#include "rules/ChosenOptions.h"

#include "model/ConfigurationTree.h"
#include "model/PartQueries.h"

namespace bvst {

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
    for (const PartQueries::OptionalChoice &choice : PartQueries(db).optionalChoices())
        if (choice.included)
            numbers.append(choice.partNumber);
    return numbers;
}

QStringList ChosenOptions::includedOptions(Database &db)
{
    QStringList seen;
    QStringList numbers;
    for (const PartQueries::OptionalChoice &choice : PartQueries(db).optionalChoices()) {
        // A number is marked as seen even when its row is not included: X off followed by X on
        // gives no X here, but one X from includedRows.
        if (seen.contains(choice.partNumber))
            continue;
        seen.append(choice.partNumber);
        if (choice.included)
            numbers.append(choice.partNumber);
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
