#include "widgets/DrawnPicture.h"

#include <QPixmapCache>

namespace bvst::DrawnPicture {

QPixmap kept(const QString &key, const std::function<QPixmap()> &draw)
{
    // Kept in Qt's own cache: it goes with the application, before the
    // pictures' platform does.
    const QString cacheKey = QStringLiteral("bvst-drawn:") + key;
    QPixmap picture;
    if (QPixmapCache::find(cacheKey, &picture))
        return picture;
    picture = draw();
    if (!picture.isNull())
        QPixmapCache::insert(cacheKey, picture);
    return picture;
}

} // namespace bvst::DrawnPicture
