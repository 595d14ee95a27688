/*
 * Answers where a data sheet lies on this computer, with an empty string or list when no usable
 * copy is found. CD candidates count only when they are regular files.
 */
#include "datasheet/DataSheetLocator.h"

#include "datasheet/DataSheetNames.h"
#include "platform/Folders.h"

#include <QFileInfo>

namespace bvst {

DataSheetLocator::DataSheetLocator(DataSheetCache cache, QStringList cdRomDrives)
    : cache_(std::move(cache)), cdRomDrives_(std::move(cdRomDrives))
{
}

QString DataSheetLocator::cachedPath(const QString &fileName) const
{
    return cache_.contains(fileName) ? cache_.pathFor(fileName) : QString();
}

QStringList DataSheetLocator::cdPaths(const QString &fileName) const
{
    QStringList found;
    // The name is joined to a folder path below, so one with ".." or a separator must be refused
    // here. The "NONE" marker is looked for in the first entry only.
    if (!DataSheetNames::isSafeFileName(fileName) || cdRomDrives_.isEmpty()
        || cdRomDrives_.first() == QStringLiteral("NONE"))
        return found;
    for (const QString &drive : cdRomDrives_) {
        // Disc file systems often change the letter case of names, the
        // folder's included.
        const QString path = Folders::resolveIn(drive, QStringLiteral("datasheets/") + fileName);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            found << path;
    }
    return found;
}

QString DataSheetLocator::printPath(const QString &fileName) const
{
    QString cached = cachedPath(fileName);
    if (!cached.isEmpty())
        return cached;
    // Only the CD lookup uses hyphens: "A_1.pdf" is sought in the cache as it stands and on the
    // CDs as "A-1.pdf".
    return cdPaths(DataSheetNames::cdPrintName(fileName)).value(0);
}

} // namespace bvst
