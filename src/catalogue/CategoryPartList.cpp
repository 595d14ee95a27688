/*
 * Builds the part list for a node of the category tree, and sorts nodes and type captions into
 * kinds by their text. The node's level and group choose one of three catalogue queries; the
 * entries found are split into current and discontinued, reduced to one per part number, sorted
 * and turned into rows. Nothing is kept between calls, so each call queries the catalogue anew.
 */
#include "catalogue/CategoryPartList.h"

#include "catalogue/Catalogue.h"
#include "model/CategoryCodes.h"
#include "platform/Utilities.h"

#include <QHash>

#include <vector>

namespace bvst {

const QString CategoryPartList::NotificationAppliances = QStringLiteral("Notification Appliances");
const QString CategoryPartList::AddressableDevices = QStringLiteral("Addressable Initiating Devices");

namespace {

QList<PartEntry> query(const Catalogue &catalogue, const CategoryNode &node, const QString &panel,
                       const QString &manufacturer)
{
    // At level 1 the key is a category code, below it a type code. rows() turns the root away
    // first, since its level 0 would be queried as a type here.
    if (node.level != 1)
        return catalogue.partsOfType(node.key, panel, manufacturer);
    if (category::groupOf(node.key) == category::Group::Notification)
        return catalogue.appliancesOfManufacturer(manufacturer, panel);
    return catalogue.partsOfCategory(node.key, panel);
}

PartListRow rowOf(const PartEntry &entry)
{
    return {entry.partNumber(), QStringLiteral("#") + entry.partNumber(), entry.description(), entry.picture(),
            entry.isDiscontinued()};
}

// Sorted by character code; an entry listed twice under one part number keeps
// only its first appearance.
void appendSorted(QList<PartListRow> &rows, const QHash<QString, PartEntry> &byNumber)
{
    // QHash gives its keys in no fixed order, so the order of the rows comes from this sort alone.
    std::vector<QString> numbers(byNumber.keyBegin(), byNumber.keyEnd());
    Utilities::quickSort(numbers);
    for (const QString &number : numbers)
        rows.append(rowOf(byNumber.value(number)));
}

} // namespace

QList<PartListRow> CategoryPartList::rows(const Catalogue &catalogue, const CategoryNode &node,
                                          const QString &panelPartNumber, const QString &manufacturer)
{
    if (node.level == 0)
        return {};
    const QList<PartEntry> found = query(catalogue, node, panelPartNumber, manufacturer);
    if (found.isEmpty())
        return {PartListRow{QStringLiteral("N/A"), QStringLiteral("N/A"), QStringLiteral("No parts for this category"),
                            QStringLiteral("NONE"), false}};
    QHash<QString, PartEntry> current;
    QHash<QString, PartEntry> discontinued;
    for (const PartEntry &entry : found) {
        QHash<QString, PartEntry> &group = entry.isDiscontinued() ? discontinued : current;
        // Duplicates are dropped within a group only: a number with one current and one
        // discontinued entry gets a row in each.
        if (!group.contains(entry.partNumber()))
            group.insert(entry.partNumber(), entry);
    }
    QList<PartListRow> rows;
    appendSorted(rows, current);
    appendSorted(rows, discontinued);
    return rows;
}

bool CategoryPartList::isNotificationNode(const CategoryNode &node)
{
    // Captions are compared exactly, letter case included. The category matches by its own text, a
    // type under it by its parent's.
    return node.text == NotificationAppliances || node.parentText == NotificationAppliances;
}

bool CategoryPartList::isAddressableNode(const CategoryNode &node)
{
    return node.text == AddressableDevices || node.parentText == AddressableDevices;
}

bool CategoryPartList::isSelectorType(const QString &caption)
{
    static const QStringList types{QStringLiteral("Chime/Strobe"), QStringLiteral("Horn/Strobe"),
                                   QStringLiteral("Speaker"), QStringLiteral("Speaker/Strobe"),
                                   QStringLiteral("Strobe")};
    // The whole caption must match: "Horn/Strobe" counts, "Horn" does not. A caption missing from
    // both this list and the one in isPlainNotificationType gets false from both, so neither
    // answer can be derived from the other.
    return types.contains(caption);
}

bool CategoryPartList::isPlainNotificationType(const QString &caption)
{
    static const QStringList types{QStringLiteral("Bell"), QStringLiteral("Chime"), QStringLiteral("Horn"),
                                   QStringLiteral("Relay Module"), QStringLiteral("Sync Module")};
    return types.contains(caption);
}

} // namespace bvst
