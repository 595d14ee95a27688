#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

namespace bvst {

// The pictures the program draws in code, drawn once and handed out again.
// Qt keeps what it makes of a picture (an icon at a size, a button's face)
// in its pixmap cache under that picture's own identity: a picture drawn
// anew for every window or every paint adds an entry that nothing finds
// again, and the program grows with every Open until the cache is full. The
// same picture handed out again is found there instead.
namespace DrawnPicture {

// The picture kept under the key (one of the program's own, unique to the
// picture), drawn by `draw` when none is kept yet. A picture the cache has
// let go is drawn again.
QPixmap kept(const QString &key, const std::function<QPixmap()> &draw);

} // namespace DrawnPicture
} // namespace bvst
