#pragma once

#include <QList>
#include <QString>

namespace bvst {

class Catalogue;

// A node of the device category tree as the part list needs it.
struct CategoryNode {
    int level = 0;      // 0 the root, 1 a category, 2 a type
    QString key;        // category code or type code
    QString text;       // caption
    QString parentText; // the parent's caption (empty for the root)
};

// One row of the part list.
struct PartListRow {
    QString partNumber;  // row text: the part number, or "N/A"
    QString key;         // "#" + part number, or "N/A"
    QString description; // sub-item 1
    QString icon;        // small-icon key: the part's `Picture`, or "NONE"
    bool discontinued = false;

    bool isPlaceholder() const { return key == QLatin1String("N/A"); }
};

// The rows a category or type node lists for a panel: the compatible parts,
// current ones first and discontinued ones after them, each group sorted by
// character code ("-" before digits before capitals before small letters);
// notification appliances only of the chosen manufacturer. A node without
// parts gives the single "N/A" row; the root gives no rows.
class CategoryPartList {
public:
    static const QString NotificationAppliances; // "Notification Appliances"
    static const QString AddressableDevices;     // "Addressable Initiating Devices"

    static QList<PartListRow> rows(const Catalogue &catalogue, const CategoryNode &node, const QString &panelPartNumber,
                                   const QString &manufacturer);

    // The node belongs to notification appliances (it is the category or under it).
    static bool isNotificationNode(const CategoryNode &node);
    static bool isAddressableNode(const CategoryNode &node);
    // The type nodes whose parts may carry a candela or watt-tap selector.
    static bool isSelectorType(const QString &caption);
    // The type nodes whose parts never do.
    static bool isPlainNotificationType(const QString &caption);
};

} // namespace bvst
