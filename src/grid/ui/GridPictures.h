#pragma once

#include <QIcon>
#include <QString>

namespace bvst {

// The configuration grid's pictures: the toolbar's ("L1" to "L4", "Reset",
// "Export"), drawn in code, and the Edit and Delete cell buttons' pictures
// "Images/edit.gif" and "Images/delete.gif" of the program folder (a drawn
// stand-in when a file is missing, so the buttons are never blank).
namespace GridPictures {

QIcon toolbar(const QString &key);
QIcon editCell();
QIcon deleteCell();

} // namespace GridPictures
} // namespace bvst
