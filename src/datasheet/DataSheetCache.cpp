/*
 * Maps data sheet names to paths directly inside one folder and checks which files are there.
 * Lookups go through pathFor, so a refused name simply counts as not cached.
 */
#include "datasheet/DataSheetCache.h"

#include "datasheet/DataSheetNames.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace bvst {

DataSheetCache::DataSheetCache() : DataSheetCache(Folders::userDataFolder() + QStringLiteral("/Documents")) { }

DataSheetCache::DataSheetCache(const QString &folder) : folder_(QDir::cleanPath(folder)) { }

QString DataSheetCache::pathFor(const QString &fileName) const
{
    if (!DataSheetNames::isSafeFileName(fileName))
        return {};
    // Cleaning resolves any ".." first: "/data/Documents/../x.pdf" becomes "/data/x.pdf", whose
    // folder "/data" then fails the comparison below.
    QString path = QDir::cleanPath(folder_ + QLatin1Char('/') + fileName);
    // The name check already rules out escapes; this keeps it true whatever
    // the check lets through.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder_).absoluteFilePath())
        return {};
    return path;
}

bool DataSheetCache::contains(const QString &fileName) const
{
    const QString path = pathFor(fileName);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// mkpath also succeeds when the folder already exists, so repeated calls are fine.
bool DataSheetCache::ensureExists() const { return QDir().mkpath(folder_); }

} // namespace bvst
