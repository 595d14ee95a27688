#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace bvst {

// The shell's pictures, drawn in code so the program carries no image files
// for them: the toolbar's ("new", "open", "save", "print", "current",
// "currentoff", "battery"), the navigation bar's ("PI", "config", "report",
// "BOM", "Battery", "Battery2"), the category tree's numbered node pictures,
// and the program's own picture (splash and about box).
namespace ShellPictures {

QIcon toolbar(const QString &key);
QIcon navigation(const QString &key);
QIcon categoryNode(int index);
QPixmap programPicture(const QSize &size);

} // namespace ShellPictures
} // namespace bvst
