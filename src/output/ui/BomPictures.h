#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace bvst {

// The bill-of-materials view's pictures, drawn in code: the grid's two cell
// pictures ("pdf", "print", 18 by 18) and the toolbar's image list ("Excel",
// "DLX2275", "access", "print", "check", "uncheck", "ecomm"). An unknown key
// gives a null picture.
namespace BomPictures {

QPixmap cell(const QString &key);
QIcon toolbar(const QString &key);
QStringList toolbarKeys();

} // namespace BomPictures
} // namespace bvst
