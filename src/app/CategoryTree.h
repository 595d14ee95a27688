#pragma once

#include "model/PanelFamily.h"

#include <QString>

#include <vector>

namespace bvst {

// One node of the device category tree. The key is what a click hands to the
// catalogue query: a category prefix for a group (level 1), a full category
// code for a category (level 2).
struct CategoryNodeEntry {
    QString text;
    QString key;
    int level = 1;
    int image = 0;
};

// A node as a click reports it to the part list: its level (0 root,
// 1 category group, 2 category), text and key, and those of its parent.
struct CategoryNodeInfo {
    int level = 0;
    QString text;
    QString key;
    QString parentText;
    QString parentKey;
};

// The device category tree below its root, in creation order: each level 2
// node belongs to the level 1 node above it.
namespace CategoryTree {

const std::vector<CategoryNodeEntry> &nodes();

// "Circuit Options - " and the panel's display name.
QString rootText(const QString &panelPartNumber);
inline constexpr int RootImage = 0;

// "Intelligent Control Panel" or "Conventional Control Panel".
QString headerText(PanelFamily family);

// The node that also names the part list as its own view.
inline const QString OwnViewKey = QStringLiteral("NA");

} // namespace CategoryTree
} // namespace bvst
