/*
 * Finds a free name by counting copies up from 1 and claims it at once by creating the file,
 * before the export has written anything.
 */
#include "output/ExportFolder.h"

#include "platform/Folders.h"

#include <QDir>
#include <QFile>

namespace bvst::ExportFolder {

QString path() { return Folders::userDataFolder() + QStringLiteral("/Exports"); }

QString numberedName(const QString &baseName, int copy)
{
    return copy == 1 ? baseName : QStringLiteral("%1 (%2)").arg(baseName).arg(copy);
}

QString reserveNewFile(const QString &baseName, const QString &suffix, QString *error)
{
    const QString folder = path();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("The folder \"%1\" cannot be created.").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    // Ends after copy 9999, so a folder in which no file can be created gives an error instead of
    // an endless loop.
    for (int copy = 1; copy < 10000; ++copy) {
        const QString name = numberedName(baseName, copy);
        QFile file(folder + QLatin1Char('/') + name + QLatin1Char('.') + suffix);
        if (file.exists())
            continue;
        // NewOnly fails if the file appeared after the exists() check; the loop then tries the
        // next number.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
    }
    if (error)
        *error = QStringLiteral("No new file can be made in \"%1\".").arg(QDir::toNativeSeparators(folder));
    return {};
}

} // namespace bvst::ExportFolder
